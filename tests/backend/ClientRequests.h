#pragma once
// Client records written and read through a running brisavent-server (or a proxy in front of it)
// over its table API, for the tests that run the server as a program.

#include <httplib.h>

#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace brisavent::backend::test {

inline const char* const kKey = "5e0a9c2b71d4f8e36a0b5c9d2e7f14a8b3c6d9e0f2a5b8c1d4e7f0a3b6c9d2e5";
// The administrator key of the servers these tests start, from "admin.key" in their data
// folders: the client records are written and read with it.
inline const char* const kAdminKey = "process-test-administrator-key-0123456789";
inline const httplib::Headers kKeyHeader = {{"X-DreamFactory-API-Key", kAdminKey}};

inline std::string ClientPath(const std::string& Query = {})
{
    return "/api/v2/products/_table/Tbl_Client" + (Query.empty() ? std::string() : '?' + Query);
}

inline std::string ClientBody(const std::string& Name, int Ref = 0)
{
    return "<RecordsRequest><resource><Fld_Name>" + Name + "</Fld_Name><Fld_User_OBJ_REF>" + std::to_string(Ref) +
           "</Fld_User_OBJ_REF></resource></RecordsRequest>";
}

// The values of one element in an answer, in order.
inline std::vector<std::string> Values(const std::string& Body, const std::string& Element)
{
    std::vector<std::string> values;
    const std::regex pattern("<" + Element + ">([^<]*)</" + Element + ">");
    for (auto it = std::sregex_iterator(Body.begin(), Body.end(), pattern); it != std::sregex_iterator(); ++it)
        values.push_back((*it)[1].str());
    return values;
}

// A new client record through a server: its identity, or nothing when the write was not
// acknowledged.
template <class Client>
std::optional<std::string> PostClient(Client& TheClient, const std::string& Name, int Ref = 0)
{
    const auto res = TheClient.Post(ClientPath().c_str(), kKeyHeader, ClientBody(Name, Ref), "application/xml");
    if (!res || res->status != 200 || Values(res->body, "Fld_ID").size() != 1)
        return std::nullopt;
    return Values(res->body, "Fld_ID").front();
}

// How many of the Acknowledged writes (identity -> name) are missing from the client records read
// through TheClient, or stored with another name; nothing when the records cannot be read.
template <class Client>
std::optional<size_t> LostWrites(Client& TheClient, const std::map<std::string, std::string>& Acknowledged)
{
    const auto res = TheClient.Get(ClientPath("fields=Fld_ID,Fld_Name").c_str(), kKeyHeader);
    if (!res || res->status != 200)
        return std::nullopt;
    const std::vector<std::string> ids = Values(res->body, "Fld_ID"), names = Values(res->body, "Fld_Name");
    if (ids.size() != names.size())
        return std::nullopt;
    std::map<std::string, std::string> stored;
    for (size_t i = 0; i < ids.size(); ++i)
        stored.emplace(ids[i], names[i]);
    size_t lost = 0;
    for (const auto& [id, name] : Acknowledged)
        if (stored.count(id) == 0 || stored.at(id) != name)
            ++lost;
    return lost;
}

} // namespace brisavent::backend::test

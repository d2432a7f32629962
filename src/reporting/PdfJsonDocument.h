#pragma once
// A report document described in JSON, built into a document tree, tables, pictures and page
// structures for the PDF writer: what brisavent-cli pdf lays out, so the engine can be scripted
// and tested without a project.
//
//   {
//     "compress": true,                                  (default true)
//     "margins": {"left": 2, "right": 2, "top": 2, "bottom": 2},          centimetres
//     "headingNumbering": "numbering" | "spacing" | "none",
//     "listNumbering": ["digit" | "lower" | "upper", ...],                levels 1 to 3
//     "bullets": ["-", "•", "▫"],
//     "styles": {"title" | "heading1" ... "heading3" | "numbered1" ... | "bulleted1" ... |
//                "icontext" | "text": FONT},
//     "pictures": {"NAME": "FILE.png", ...},             relative to the JSON file's folder
//     "icons": ["FILE.png", ...],                        for "icontext" paragraphs, by index
//     "introHeader" | "introFooter" | "header" | "footer": {
//         "line1" | "line2": {"text": "...", FONT...},
//         "left" | "middle" | "right": {"text": "...", FONT...} | {"page": "LABEL", FONT...} |
//                                      {"picture": "NAME"}
//     },
//     "content": [ITEM, ...]
//   }
//   FONT:  {"size": 12, "style": ["bold", "italic", "underline", "strikeout"], "color": "#RRGGBB"}
//   ITEM:  {"type": "title" | "heading1" ... "heading3" | "numbered1" ... "numbered3" |
//                   "bulleted1" ... "bulleted3" | "icontext" | "text",
//           "text": "...", "align": "left" | "centre" | "right",
//           "newPage": true | "keep",       ("keep": only when it and the next table or picture
//                                              do not fit on the page together)
//           "style": [...], "color": "#..." (a text with its own look), "icon": N (icontext)}
//        | {"type": "newline"} | {"type": "up", "levels": N}
//        | {"type": "picture", "picture": "NAME", "align": ...}
//        | {"type": "table", "align": ..., "font": FONT, "background": "#...", "borderColor": "#...",
//           "frame": N, "rows": [[CELL, ...], ...], "merge": [[ROW1, ROW2, COL1, COL2], ...],
//           "rowStyles": [{"row": N, "font": FONT, "align": ..., "background": ..., "borders": N,
//                          "top": N, "bottom": N}],
//           "columnStyles": [{"column": N, "width": N, "font": FONT, "align": ..., "background": ...,
//                             "borders": N, "left": N, "right": N}]}
//   CELL:  "text" | {"text": "...", "picture": "NAME", "font": FONT, "align": ..., "background": ...,
//                    "borderColor": ..., "borders": N | {"left": N, "right": N, "top": N, "bottom": N},
//                    "width": N, "hidden": true}
//
// Sizes and widths are nominal (font scale 1); the PDF shows them at 0.75 points per unit.

#include "PageSettings.h"
#include "TableFormatting.h"
#include "TextMarkup.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace brisavent {

struct TPdfJsonDocument {
    static constexpr int TableClass = 1;     // placeholder class of tables, object id = index
    static constexpr int PictureClass = 2;   // placeholder class of pictures, object id = index

    std::vector<QImage> Icons;
    std::unique_ptr<TTextMarkup> Markup;
    std::vector<std::unique_ptr<TTableFormatting>> Tables;
    std::vector<QImage> Pictures;
    std::unique_ptr<TPageStructure> IntroHeader;
    std::unique_ptr<TPageStructure> IntroFooter;
    std::unique_ptr<TPageStructure> Header;
    std::unique_ptr<TPageStructure> Footer;
    bool Compress = true;
    double LeftMargin = 2;
    double RightMargin = 2;
    double TopMargin = 2;
    double BottomMargin = 2;

    // The resolver of the document's placeholders.
    CB_GetPlaceHolder PlaceHolders() const;
};

// Loads a picture by the name the JSON gives; a null image with Error set when it cannot.
using TPictureLoader = std::function<QImage(const QString& Name, QString& Error)>;

// Builds Doc from Json; false with a reason naming the offending entry when the input is not a
// document this reader accepts (limits included: a few thousand paragraphs, tables of at most
// 2000 rows and 64 columns, header and footer texts of at most 1000 characters, pictures of
// at most 25 million pixels).
bool ReadPdfJsonDocument(const QByteArray& Json, const TPictureLoader& Loader, TPdfJsonDocument& Doc, QString& Error);

// The pixels the distinct picture files of one document may decode to, in all: four pictures of
// the largest size, or many smaller ones. The decoded pictures are held until the document is
// written, so this bounds its memory (about 400 MB at four bytes a pixel).
inline constexpr qint64 MaxDocumentPixels = 100'000'000;

// A loader of PNG (and other) files relative to Folder, refusing pictures over the size limit and
// those that would take the document's distinct pictures over PixelBudget pixels. A file named
// several times is decoded (and counted) once.
TPictureLoader FilePictureLoader(const QString& Folder, qint64 PixelBudget = MaxDocumentPixels);

} // namespace brisavent

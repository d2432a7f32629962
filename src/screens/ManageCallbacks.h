#pragma once
// What the shell hands the management screens (clients, projects) and the forms they open.

#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QWidget;

namespace brisavent {

class Cls_Client;
class Cls_Project;

// What the shell hands the management screens.
struct TManageCallbacks {
    std::function<void(QObject*)> HoverControls;
    std::function<void(Cls_Client*)> OpenClient;
    std::function<void(Cls_Project*)> OpenProject;
    std::function<void(Cls_Project*)> EditProject;
    std::function<void(Cls_Client*)> ResetCmdsFor;
    std::function<QWidget*(int, const QStringList&, std::function<void(bool)>)> SetupQuestion;
    std::function<void()> SwitchToNewProject;
    std::function<void(Cls_Client*, Cls_Project*)> UpdateClientProject;
};

} // namespace brisavent

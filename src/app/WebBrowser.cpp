#include "WebBrowser.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <unistd.h>

namespace brisavent {

namespace {

class TWebEngineBrowser : public TEmbeddedBrowser {
public:
    explicit TWebEngineBrowser(QWidget* Parent) : v_View(new QWebEngineView(Parent))
    {
        QObject::connect(v_View->page(), &QWebEnginePage::renderProcessTerminated, v_View,
                         [this](QWebEnginePage::RenderProcessTerminationStatus Status, int) {
                             if (Status != QWebEnginePage::NormalTerminationStatus && OnFailure)
                                 OnFailure();
                         });
    }
    QWidget* Widget() override { return v_View; }
    void Load(const QUrl& Url) override { v_View->load(Url); }

private:
    QWebEngineView* v_View; // owned by its parent widget
};

} // namespace

bool CanEmbedBrowser()
{
    if (!qEnvironmentVariableIsEmpty("BRISAVENT_NO_WEBENGINE"))
        return false;
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

void PrepareEmbeddedBrowser()
{
    // The engine shares OpenGL contexts with the widgets; this must be said before the
    // application object is made.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The engine's sandbox refuses to start for the administrator account; the pages shown are
    // the program's own portal pages.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

std::unique_ptr<TEmbeddedBrowser> MakeEmbeddedBrowser(QWidget* Parent)
{
    return std::make_unique<TWebEngineBrowser>(Parent);
}

} // namespace brisavent

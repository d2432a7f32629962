#include "WebBrowser.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

#include <unistd.h>

namespace brisavent {

namespace {

class TWebEngineBrowser : public TEmbeddedBrowser {
public:
    explicit TWebEngineBrowser(QWidget* Parent)
        : v_View(new QWebEngineView(Parent)),
          // A profile of the view's own (kept in memory only): when it goes, its network
          // connections go with it, so the portal's server is not kept waiting for them.
          v_Profile(new QWebEngineProfile),
          v_Page(new QWebEnginePage(v_Profile))
    {
        v_View->setPage(v_Page);
        QObject::connect(v_Page, &QWebEnginePage::renderProcessTerminated, v_View,
                         [this](QWebEnginePage::RenderProcessTerminationStatus Status, int) {
                             if (Status != QWebEnginePage::NormalTerminationStatus && OnFailure)
                                 OnFailure();
                         });
    }
    ~TWebEngineBrowser() override
    {
        // The page before its profile; the view (owned by its parent widget) lets go of it.
        delete v_Page;
        delete v_Profile;
    }
    QWidget* Widget() override { return v_View; }
    void Load(const QUrl& Url) override { v_View->load(Url); }

private:
    QWebEngineView* v_View; // owned by its parent widget
    QWebEngineProfile* v_Profile;
    QWebEnginePage* v_Page;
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

void InstallEmbeddedBrowser()
{
    if (CanEmbedBrowser())
        TFrm_WebPage::SetBrowserFactory(&MakeEmbeddedBrowser);
}

} // namespace brisavent

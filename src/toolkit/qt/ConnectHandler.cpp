#include "toolkit/qt/ConnectHandler.h"

#include "toolkit/qt/Application.h"
#include "toolkit/qt/ErrorBox.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <exception>

namespace quarnet {

void RunHandler(const std::function<void()>& handler) noexcept
{
    // The box comes up here, once the handler has unwound.
    try {
        handler();
    } catch (const std::exception& error) {
        if (Application) {
            Application->HandleException(error);
            return;
        }
        try {
            if (const std::optional<QString> text = ErrorBoxText(error))
                ShowErrorBox(QCoreApplication::applicationName(), *text);
        } catch (const std::exception&) {
        }
    }
}

void PostHandler(QObject* context, std::function<void()> handler)
{
    QMetaObject::invokeMethod(context, [handler = std::move(handler)] { RunHandler(handler); }, Qt::QueuedConnection);
}

} // namespace quarnet

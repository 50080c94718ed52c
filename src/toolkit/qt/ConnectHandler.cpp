/*
 * Queues a handler on the context's event loop; Qt drops the call if the context is destroyed
 * first.
 */
#include "toolkit/qt/ConnectHandler.h"

#include <QMetaObject>

namespace quarnet {

void PostHandler(QObject* context, std::function<void()> handler)
{
    QMetaObject::invokeMethod(context, [handler = std::move(handler)] { RunHandler(handler); }, Qt::QueuedConnection);
}

} // namespace quarnet

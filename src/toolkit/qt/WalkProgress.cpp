#include "toolkit/qt/WalkProgress.h"

#include "toolkit/Abort.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace quarnet {

TWalkProgress::TWalkProgress(QWidget* owner, const QString& label)
    : owner_(owner)
    , label_(label)
{
    running_.start();
}

TWalkProgress::~TWalkProgress() = default;

bool TWalkProgress::Cancelled() const
{
    return box_ && box_->wasCanceled();
}

void TWalkProgress::Check()
{
    const std::chrono::milliseconds now{running_.elapsed()};
    if (now - lastServed_ < ServeEvery)
        return;
    lastServed_ = now;
    if (!box_ && now >= ShowAfter)
        ShowBox();
    QCoreApplication::processEvents(box_ ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    if (Cancelled())
        throw EAbort();
}

void TWalkProgress::ShowBox()
{
    box_ = std::make_unique<QProgressDialog>(label_, QStringLiteral("Cancel"), 0, 0, owner_);
    box_->setWindowTitle(QCoreApplication::applicationName());
    box_->setWindowModality(Qt::ApplicationModal);
    box_->setMinimumDuration(0);
    box_->setAutoReset(false);
    box_->setAutoClose(false);
    box_->show();
}

} // namespace quarnet

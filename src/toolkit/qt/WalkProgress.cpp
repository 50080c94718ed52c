/*
 * Holds a progress box that does not exist until ShowBox makes it, and runs Qt's events from Serve
 * so that the box repaints and its Cancel button works.
 */
#include "toolkit/qt/WalkProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace quarnet {

TWalkProgress::TWalkProgress(QWidget* owner, const QString& label)
    : owner_(owner)
    , label_(label)
{
}

TWalkProgress::~TWalkProgress() = default;

bool TWalkProgress::Cancelled() const
{
    return box_ && box_->wasCanceled();
}

void TWalkProgress::Serve()
{
    // Before the box is up nothing holds back the other windows, so user input waits; afterwards
    // the modal box does.
    QCoreApplication::processEvents(box_ ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
}

void TWalkProgress::ShowBox()
{
    // A range of 0 to 0 makes Qt show a busy bar without a percentage.
    box_ = std::make_unique<QProgressDialog>(label_, QStringLiteral("Cancel"), 0, 0, owner_);
    box_->setWindowTitle(QCoreApplication::applicationName());
    box_->setWindowModality(Qt::ApplicationModal);
    box_->setMinimumDuration(0);
    box_->setAutoReset(false);
    box_->setAutoClose(false);
    box_->show();
}

} // namespace quarnet

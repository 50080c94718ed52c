#pragma once

#include "toolkit/WalkProgress.h"

#include <QString>
#include <memory>

class QProgressDialog;
class QWidget;

namespace quarnet {

// The Qt side of TWalkProgress (toolkit/WalkProgress.h: the contract and what both sides
// share): a QProgressDialog, application-modal.
class TWalkProgress : public TWalkPacing {
public:
    TWalkProgress(QWidget* owner, const QString& label);
    ~TWalkProgress() override;

    bool Cancelled() const override;

protected:
    bool BoxIsUp() const override { return box_ != nullptr; }
    void ShowBox() override;
    void Serve() override;

private:
    QWidget* owner_;
    QString label_;
    std::unique_ptr<QProgressDialog> box_;
};

} // namespace quarnet

#pragma once

#include "toolkit/Application.h"
#include "toolkit/qt/Form.h"

#include <QString>

namespace quarnet {

// The Qt side of TApplication (toolkit/Application.h: the contract and what both sides
// share). It needs Qt's application object (QApplication) to exist already.
class TApplication : public TCustomApplication<TForm> {
public:
    TApplication();
    ~TApplication();

    QString Title() const { return title_; }
    void SetTitle(const QString& title);

    int Run();
    void Terminate();

private:
    QString title_;
};

extern TApplication* Application;

} // namespace quarnet

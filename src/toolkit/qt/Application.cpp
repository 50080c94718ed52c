#include "toolkit/qt/Application.h"

#include "toolkit/qt/ComboBox.h"
#include "toolkit/qt/ErrorBox.h"

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>

namespace quarnet {

TApplication* Application = nullptr;

TApplication::TApplication()
{
    Q_ASSERT(qApp);
    // Only the main form's closing ends the loop, not the last message box closing before it shows.
    QApplication::setQuitOnLastWindowClosed(false);
    // Qt's own search by typed keys in a dropped-down list starts a new prefix after the same
    // pause as the block list's.
    QApplication::setKeyboardInputInterval(static_cast<int>(TComboBox::NewPrefixAfterMs));
    Application = this;
}

TApplication::~TApplication()
{
    mainForm_ = nullptr;
    while (!forms_.empty())
        forms_.pop_back();
    if (Application == this)
        Application = nullptr;
}

void TApplication::SetTitle(const QString& title)
{
    title_ = title;
    // The application name (not the display name, which Qt would append to every window
    // caption) is what the desktop shows for the program, as in its window class.
    QCoreApplication::setApplicationName(title);
}

TForm* TApplication::Adopt(std::unique_ptr<TForm> form)
{
    TForm* adopted = form.get();
    forms_.push_back(std::move(form));
    if (!mainForm_)
        mainForm_ = adopted;
    return adopted;
}

int TApplication::Run()
{
    if (mainForm_)
        mainForm_->show();
    return QApplication::exec();
}

void TApplication::Terminate()
{
    QCoreApplication::exit(0);
}

void TApplication::HandleException(const std::exception& error) noexcept
{
    try {
        ShowException(error);
    } catch (const std::exception& failure) {
        // Nothing is left to show it with; the program still carries on.
        std::fprintf(stderr, "%s\n%s\n", error.what(), failure.what());
    }
}

void TApplication::ShowException(const std::exception& error)
{
    if (const std::optional<QString> text = ErrorBoxText(error))
        ShowErrorBox(title_, *text);
}

} // namespace quarnet

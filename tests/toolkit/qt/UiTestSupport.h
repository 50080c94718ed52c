#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <filesystem>
#include <functional>
#include <memory>

class TempDir;

class QWidget;

// Runs action on the first modal window that comes up from now on (a message box or a
// dialog shown with exec()), from inside its own event loop. The action must close it.
void WhenModalShows(std::function<void(QWidget*)> action);

// Waits up to a few seconds for a modal window to come up and go; true when one did.
bool ModalCameAndWent();

// The rectangle of pixels in area that differ from the colour at the area's top-left
// corner: where something was drawn on an even background.
QRect InkRect(const QImage& image, const QRect& area);

// Where test programs leave pictures of the window for people to look at.
QString PictureFolder();

// A fresh folder the program starts in, as the working directory, with an empty "images"
// folder below it for the test's images; the working directory is put back at the end.
class StartFolder {
public:
    StartFolder();
    ~StartFolder();
    StartFolder(const StartFolder&) = delete;
    StartFolder& operator=(const StartFolder&) = delete;

    const std::filesystem::path& Path() const;
    const std::filesystem::path& Images() const { return images_; }

private:
    std::unique_ptr<TempDir> start_;
    std::filesystem::path images_;
    QString saved_;
};

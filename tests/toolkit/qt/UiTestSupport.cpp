/*
 * Helps widget tests answer modal windows and measure painted pictures. A test arms WhenModalShows
 * before the call that opens the window; a timer then runs the action inside that window's event
 * loop, and a shared flag lets ModalCameAndWent tell afterwards. StartFolder moves the process
 * into a temporary folder and back again.
 */
#include "UiTestSupport.h"

#include "TempDir.h"

#include <QDir>

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <memory>

namespace {

bool modalSeen = false;

} // namespace

void WhenModalShows(std::function<void(QWidget*)> action)
{
    modalSeen = false;
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action = std::move(action)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        // Stopped first, as the action may run events itself and would otherwise be called again.
        timer->stop();
        timer->deleteLater();
        modalSeen = true;
        action(modal);
    });
    timer->start();
}

bool ModalCameAndWent()
{
    return modalSeen && !QApplication::activeModalWidget();
}

QRect InkRect(const QImage& image, const QRect& area)
{
    // The area's top left pixel defines the background, so it must be free of ink.
    const QRgb background = image.pixel(area.topLeft());
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != background)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

QString PictureFolder()
{
    return QStringLiteral(QUARNET_PICTURE_DIR);
}

StartFolder::StartFolder()
    : start_(std::make_unique<TempDir>())
    , images_(start_->Path() / "images")
    , saved_(QDir::currentPath())
{
    std::filesystem::create_directory(images_);
    QDir::setCurrent(QString::fromStdString(start_->Path().string()));
}

StartFolder::~StartFolder()
{
    QDir::setCurrent(saved_);
}

const std::filesystem::path& StartFolder::Path() const
{
    return start_->Path();
}

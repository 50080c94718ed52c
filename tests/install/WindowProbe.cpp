// A probe for scripts: loaded into the quarnet program with LD_PRELOAD, it does what a user
// would, from outside the program's own code. It answers the start-up credit box with
// Enter, waits until the window's block list holds entries, prints them one a line
// (Latin-1, as the list shows them) and ends the program with status 0. When no list has
// filled after PROBE_SECONDS (default 30), it prints what boxes it answered and ends the
// program with status 3.
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <QtTest>
#include <cstdio>
#include <cstdlib>

namespace {

QComboBox* FilledList()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        for (QComboBox* list : window->findChildren<QComboBox*>()) {
            if (list->count() > 0)
                return list;
        }
    }
    return nullptr;
}

void Print(const QComboBox& list)
{
    for (int row = 0; row < list.count(); ++row)
        std::printf("%s\n", list.itemText(row).toLatin1().constData());
    std::fflush(stdout);
}

void Poll(QElapsedTimer& clock, qint64 limitMs)
{
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
        std::fprintf(stderr, "probe: answering \"%s\"\n", qPrintable(modal->windowTitle()));
        if (auto* box = qobject_cast<QMessageBox*>(modal))
            std::fprintf(stderr, "probe: it said \"%s\"\n", qPrintable(box->text()));
        QTest::keyClick(modal, Qt::Key_Return);
        return;
    }
    if (QComboBox* list = FilledList()) {
        Print(*list);
        QCoreApplication::exit(0);
        return;
    }
    if (clock.elapsed() > limitMs) {
        std::fprintf(stderr, "probe: no block list filled\n");
        std::fflush(stderr);
        std::_Exit(3);
    }
}

void StartProbe()
{
    const char* seconds = std::getenv("PROBE_SECONDS");
    const qint64 limitMs = (seconds && *seconds ? std::atoll(seconds) : 30) * 1000;
    auto* clock = new QElapsedTimer;
    clock->start();
    auto* timer = new QTimer(QCoreApplication::instance());
    timer->setInterval(50);
    QObject::connect(timer, &QTimer::timeout, [clock, limitMs] { Poll(*clock, limitMs); });
    timer->start();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(StartProbe)

// The window's commands on the densest recognised image (507,885 headers) and the worst
// case (2,031,575 headers, nearly all of one name), with the real
// form on Qt's offscreen platform. Open is driven through the real file dialog; its time runs
// from the moment the dialog is confirmed until the window has handled every pending event
// and drawn itself again, that is until it is back with the user. Choosing an entry is a Down
// key on the block list. Each run reports the process's peak resident memory.
#include "toolkit/qt/Application.h"
#include "toolkit/qt/Button.h"
#include "BenchImages.h"
#include "toolkit/qt/ComboBox.h"
#include "ui/Unit1.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sys/resource.h>

using namespace quarnet;

namespace {

using Clock = std::chrono::steady_clock;

double PeakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // ru_maxrss is in KiB on Linux
}

// Writes the image into the benchmarks' folder. Both images lie there: Qt's dialog loses its
// way when a typed name leads into another folder.
std::string InBenchFolder(const std::string& fileName, const std::vector<std::uint8_t>& bytes)
{
    const auto folder = std::filesystem::temp_directory_path() / "quarnet-bench-form";
    std::filesystem::create_directories(folder);
    const auto target = folder / fileName;
    std::filesystem::rename(BenchImages::WriteTemporary(fileName, bytes), target);
    return target.string();
}

// 0 the densest recognised chain (507,885 headers), 1 the worst case (2,031,575 headers).
const std::string& ImageFile(int which)
{
    static const std::string files[] = {
        InBenchFolder("densest-recognised.bin", BenchImages::DensestRecognised()),
        InBenchFolder("worst-case.bin", BenchImages::WorstCase()),
    };
    return files[which];
}

// The window, shown; main() owns it, so that it goes before Qt's application object.
TForm1* TheForm = nullptr;

TForm1& Form()
{
    return *TheForm;
}

// Answers the next file dialog with fileName and notes when it was confirmed.
void ConfirmNextDialog(const std::string& fileName, Clock::time_point& confirmed)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(1);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, fileName, &confirmed] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        // Chosen in the dialog's own way, so that the file chosen the time before is not kept.
        dialog->selectFile(QString::fromStdString(fileName));
        QPushButton* open = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Open);
        confirmed = Clock::now();
        open->click();
    });
    timer->start();
}

void BackWithTheUser(TForm1& form)
{
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(form.grab());
}

double Seconds(Clock::duration duration)
{
    return std::chrono::duration<double>(duration).count();
}

// Opens the image once, for the benchmarks that work on its list.
TForm1& FormWithList(int which)
{
    static int opened = -1;
    TForm1& form = Form();
    if (opened != which) {
        Clock::time_point confirmed;
        ConfirmNextDialog(ImageFile(which), confirmed);
        form.BitBtn1->click();
        QCoreApplication::processEvents();
        opened = which;
    }
    form.ComboBox1->setFocus();
    return form;
}

void Open(benchmark::State& state)
{
    TForm1& form = Form();
    const std::string& file = ImageFile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Clock::time_point confirmed;
        ConfirmNextDialog(file, confirmed);
        form.BitBtn1->click();
        BackWithTheUser(form);
        state.SetIterationTime(Seconds(Clock::now() - confirmed));
    }
    state.counters["entries"] = form.ComboBox1->Count();
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}

// On the densest image, chooses entry 0 ("boot", one header of that name) or entry 1 (an
// empty name, which all headers but the first share) with the Down key. On the worst case
// (image 1), entry 0: 2,031,560 of its 2,031,575 headers share that name.
void ChooseEntry(benchmark::State& state)
{
    TForm1& form = FormWithList(static_cast<int>(state.range(0)));
    const int entry = static_cast<int>(state.range(1));
    for (auto _ : state) {
        form.ComboBox1->SetItemIndex(entry - 1);
        const Clock::time_point start = Clock::now();
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(form.ComboBox1, &down);
        BackWithTheUser(form);
        state.SetIterationTime(Seconds(Clock::now() - start));
    }
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}

// Drops the list down with the chosen entry in the middle of the list, draws it and closes it.
void DropDown(benchmark::State& state)
{
    TForm1& form = FormWithList(0);
    form.ComboBox1->SetItemIndex(form.ComboBox1->Count() / 2);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        form.ComboBox1->showPopup();
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(form.ComboBox1->view()->grab());
        form.ComboBox1->hidePopup();
        QCoreApplication::processEvents();
        state.SetIterationTime(Seconds(Clock::now() - start));
    }
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}

// Types "b" with the second entry chosen: the list looks through every entry after it and comes
// round to "boot", the first, whose choice then runs the details walk as ChooseEntry/0 does.
void TypePrefix(benchmark::State& state)
{
    TForm1& form = FormWithList(0);
    for (auto _ : state) {
        form.ComboBox1->SetItemIndex(1);
        const Clock::time_point start = Clock::now();
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_B, Qt::NoModifier, QStringLiteral("b"));
        QApplication::sendEvent(form.ComboBox1, &typed);
        BackWithTheUser(form);
        state.SetIterationTime(Seconds(Clock::now() - start));
    }
}

BENCHMARK(Open)->ArgName("image")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(ChooseEntry)->ArgNames({"image", "entry"})->Args({0, 0})->Args({0, 1})->Args({1, 0})
    ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(DropDown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(TypePrefix)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication qtApplication(argc, argv);
    TApplication application;
    application.SetTitle(QStringLiteral("Quarnet"));
    benchmark::Initialize(&argc, argv);
    auto form = std::make_unique<TForm1>();
    form->show();
    QCoreApplication::processEvents();
    TheForm = form.get();
    benchmark::AddCustomContext("peak_rss_MB_before_open", std::to_string(PeakResidentMegabytes()));
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

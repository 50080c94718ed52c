// The window program started as a user starts it: its command line, and a machine without a
// graphical display, where it must say so in one line and end with status 1, not abort.
#include <QDir>
#include <QProcess>
#include <QtTest>

namespace {

struct TRun {
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    int exitCode = -1;
    QString out;
    QString err;
};

// An environment with no display and no platform forced on Qt.
QProcessEnvironment WithoutDisplay()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

// A display number with no X server behind it.
QString AbsentDisplay()
{
    for (int number = 87;; ++number) {
        if (!QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))
            && !QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number)))
            return QStringLiteral(":%1").arg(number);
    }
}

TRun Run(const QStringList& arguments, const QProcessEnvironment& environment)
{
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(QUARNET_PROGRAM), arguments);
    TRun run;
    if (!program.waitForStarted() || !program.waitForFinished(20000)) {
        program.kill();
        program.waitForFinished();
        return run;
    }
    run.exitStatus = program.exitStatus();
    run.exitCode = program.exitCode();
    run.out = QString::fromLocal8Bit(program.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(program.readAllStandardError());
    return run;
}

} // namespace

class ProgramStartTest : public QObject {
    Q_OBJECT

private slots:
    void WithoutADisplay_data()
    {
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("says");
        QTest::newRow("no display named") << QString() << "no graphical display";
        QTest::newRow("a display that is not there") << AbsentDisplay() << "cannot open the graphical display";
    }

    void WithoutADisplay()
    {
        QFETCH(QString, display);
        QFETCH(QString, says);
        QProcessEnvironment environment = WithoutDisplay();
        if (!display.isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), display);
        const TRun run = Run({QStringLiteral("image.bin")}, environment);
        QCOMPARE(run.exitStatus, QProcess::NormalExit);
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QString());
        // One line that says what is wrong and what to use instead, and nothing of Qt's own.
        QVERIFY2(run.err.endsWith(u'\n') && run.err.count(u'\n') == 1, qPrintable(run.err));
        QVERIFY2(run.err.startsWith(QStringLiteral("quarnet: ") + says), qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral("quarnet-cli")), qPrintable(run.err));
    }

    void CommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("--version") << QStringList{"--version"} << 0 << "quarnet " QUARNET_VERSION "\n" << "";
        QTest::newRow("--help") << QStringList{"--help"} << 0 << "FILE" << "";
        QTest::newRow("two files") << QStringList{"a.bin", "b.bin"} << 2 << "" << "--help";
        QTest::newRow("an unknown option") << QStringList{"--frobnicate"} << 2 << "" << "--help";
    }

    void CommandLine()
    {
        // Answered before the window is needed, so no display is needed either.
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const TRun run = Run(arguments, WithoutDisplay());
        QCOMPARE(run.exitStatus, QProcess::NormalExit);
        QCOMPARE(run.exitCode, exitCode);
        if (out.endsWith(u'\n'))
            QCOMPARE(run.out, out);
        else
            QVERIFY2(run.out.contains(out), qPrintable(run.out));
        if (err.isEmpty())
            QCOMPARE(run.err, QString());
        else
            QVERIFY2(run.err.contains(err), qPrintable(run.err));
    }
};

QTEST_GUILESS_MAIN(ProgramStartTest)
#include "ProgramStartTest.moc"

/*
 * Points HOME at a scratch folder for the window, then presses Compress once inside the event loop
 * and runs that loop until the add-file button is enabled again. A 10 ms ticker on the GUI thread
 * records the longest pause between its ticks, so a stalled window shows up as a long gap.
 */
#include "WindowRun.h"

#include "MainWindow.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <QTimer>
#include <QWidget>

void prepareWindowBench(const QString& home)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Set before the application object exists; without XDG_DATA_HOME, data paths fall back under
    // this HOME.
    qputenv("HOME", QFile::encodeName(home));
    qunsetenv("XDG_DATA_HOME");
}

WindowRun compressThroughWindow(MainWindow* window)
{
    WindowRun run;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    bool firstTick = true; // its gap holds the press on Compress
    QObject::connect(&ticker, &QTimer::timeout, window, [&] {
        const qint64 gap = sinceTick.restart();
        run.maxGapMs = qMax(run.maxGapMs, gap);
        // The first gap contains the synchronous click, so it counts only toward maxGapMs.
        if (!firstTick)
            run.maxRunGapMs = qMax(run.maxRunGapMs, gap);
        firstTick = false;
    });

    // The add button is enabled again when the last task has reported.
    auto* addButton = window->findChild<QWidget*>(QStringLiteral("btn_add_file"));
    QTimer idleCheck;
    QObject::connect(&idleCheck, &QTimer::timeout, window, [addButton] {
        if (addButton->isEnabled())
            QCoreApplication::quit();
    });

    QElapsedTimer wall;
    // Runs once exec() has started the loop, so every tick is measured from inside it.
    QTimer::singleShot(0, window, [&] {
        sinceTick.start();
        ticker.start(10);
        wall.start();
        QElapsedTimer click;
        click.start();
        window->btn_compress_clicked();
        run.clickMs = click.elapsed();
        // Started only after the click, since the button is still enabled before it and the loop
        // would quit at once.
        idleCheck.start(5);
    });
    QCoreApplication::exec();
    // Wall time runs from just before the click until the loop quits.
    run.wallSeconds = wall.nsecsElapsed() / 1e9;
    return run;
}

/*
 * Checks the framing and the message sorting that pass between the program and its Ghostscript
 * process. A Result is encoded with encodeResult, fed to a FrameReader one byte at a time and
 * decoded again, so every field must survive the round trip. Headers that are wrong on their own
 * must leave the reader broken rather than waiting for more bytes. Single lines of Ghostscript's
 * text are sorted by reportsFailedWrite and reportsLostImage.
 */
#include "platform/linux/GhostscriptChannel.h"

#include <QtTest>

using namespace GhostscriptChannel;

class TestGhostscriptChannel : public QObject
{
    Q_OBJECT

private slots:
    void resultCrossesWhole_data();
    void resultCrossesWhole();
    void brokenStreams_data();
    void brokenStreams();
    void ghostscriptLines_data();
    void ghostscriptLines();
};

void TestGhostscriptChannel::resultCrossesWhole_data()
{
    QTest::addColumn<bool>("writeFailed");
    QTest::addColumn<bool>("errorReported");
    QTest::addColumn<bool>("imageLost");
    QTest::newRow("clean") << false << false << false;
    QTest::newRow("write failed") << true << false << false;
    QTest::newRow("error reported") << false << true << false;
    QTest::newRow("image lost") << false << false << true;
    QTest::newRow("all") << true << true << true;
}

void TestGhostscriptChannel::resultCrossesWhole()
{
    QFETCH(bool, writeFailed);
    QFETCH(bool, errorReported);
    QFETCH(bool, imageLost);
    Result sent;
    sent.newInstanceCode = 0;
    // Negative codes check that the sign survives encoding.
    sent.initCode = -100;
    sent.exitCode = -12;
    sent.writeFailed = writeFailed;
    sent.errorReported = errorReported;
    sent.imageLost = imageLost;
    sent.pagesDrawn = 7;
    // Bits above and below the 32-bit mark (21474836522): a field cut to 32 bits would come back
    // as 42 and fail the comparison.
    sent.residentBytes = 5ull << 32 | 42;

    // In pieces of one byte, as a stream socket may hand them out.
    FrameReader reader;
    const std::string frame = encodeResult(sent);
    // Starts as another type, so the ResultFrame comparison proves that next() set it.
    FrameType type = HelloFrame;
    std::string payload;
    // next() is asked before each byte, so it must report nothing until the frame's last byte has
    // been fed.
    for (const char byte : frame) {
        QVERIFY(!reader.next(type, payload));
        reader.feed(&byte, 1);
    }
    QVERIFY(reader.next(type, payload));
    QCOMPARE(type, ResultFrame);
    Result received;
    QVERIFY(decodeResult(payload, received));
    QCOMPARE(received.initCode, sent.initCode);
    QCOMPARE(received.exitCode, sent.exitCode);
    QCOMPARE(received.writeFailed, writeFailed);
    QCOMPARE(received.errorReported, errorReported);
    QCOMPARE(received.imageLost, imageLost);
    QCOMPARE(received.pagesDrawn, 7);
    QCOMPARE(received.residentBytes, sent.residentBytes);
    // The reader keeps no leftover bytes once the single frame has been taken.
    QVERIFY(!reader.hasPending());
}

void TestGhostscriptChannel::brokenStreams_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // One type byte, then a 32-bit size copied from memory in the machine's byte order.
    const auto header = [](char type, quint32 size) {
        return QByteArray(1, type) + QByteArray(reinterpret_cast<const char*>(&size), sizeof size);
    };
    QTest::newRow("unknown type") << header('x', 0);
    QTest::newRow("a request from the process") << header(RequestFrame, 0);
    // Too long is known from the header alone, before any payload bytes arrive.
    QTest::newRow("longer than a frame may be") << header(ErrorOutput, MaxPayload + 1);
}

void TestGhostscriptChannel::brokenStreams()
{
    QFETCH(QByteArray, bytes);
    FrameReader reader;
    reader.feed(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    FrameType type;
    std::string payload;
    // Each row holds only a header, yet the reader must give up rather than wait for a payload.
    QVERIFY(!reader.next(type, payload));
    QVERIFY(reader.broken());
}

void TestGhostscriptChannel::ghostscriptLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("failedWrite");
    QTest::addColumn<bool>("lostImage");
    QTest::newRow("output not finished")
        << QByteArray("GPL Ghostscript 10.00.0: ERROR: ioerror (-12) on closing pdfwrite device.") << true << false;
    QTest::newRow("no scratch file") << QByteArray("   **** Could not open temporary file /tmp/gs_a1b2c3") << true
                                     << false;
    QTest::newRow("JBIG2 refinement")
        << QByteArray("jbig2dec FATAL ERROR decoding image: refinement region not supported (segment 0x02)") << false
        << true;
    // Errors of a single page and JBIG2 warnings set neither flag.
    QTest::newRow("a page's own error") << QByteArray("   **** Error: Page drawing error occurred.") << false << false;
    QTest::newRow("a JBIG2 warning") << QByteArray("jbig2dec WARNING unknown segment type") << false << false;
}

void TestGhostscriptChannel::ghostscriptLines()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, failedWrite);
    QFETCH(bool, lostImage);
    QCOMPARE(reportsFailedWrite(line.toStdString()), failedWrite);
    QCOMPARE(reportsLostImage(line.toStdString()), lostImage);
}

QTEST_APPLESS_MAIN(TestGhostscriptChannel)
#include "tst_ghostscriptchannel.moc"

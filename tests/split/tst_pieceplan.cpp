/*
 * Checks how a document is cut into pieces of a fixed number of pages and the default file name
 * each piece gets. plan runs PlanPieces on a page count and a piece size and writes each piece as
 * "first-last name"; pieceFileName calls PieceFileName directly for one piece. Both run without
 * any document or office, so the test needs no application object.
 */
#include "split/pieceplan.h"

#include <QtTest>

class PiecePlanTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void plan_data();
    void plan();
    void pieceFileName_data();
    void pieceFileName();
};

void PiecePlanTest::plan_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<int>("pagesPerPiece");
    QTest::addColumn<QStringList>("expected"); // "first-last name"

    // The last piece takes what is left: 7 by 3 ends with 7-7, 8 by 3 with 7-8.
    QTest::newRow("7 by 3") << "a.doc" << 7 << 3
                            << QStringList{"1-3 a (Page 1-3).doc", "4-6 a (Page 4-6).doc",
                                           "7-7 a (Page 7).doc"};
    QTest::newRow("8 by 3") << "a.doc" << 8 << 3
                            << QStringList{"1-3 a (Page 1-3).doc", "4-6 a (Page 4-6).doc",
                                           "7-8 a (Page 7-8).doc"};
    QTest::newRow("3 by 1") << "a.doc" << 3 << 1
                            << QStringList{"1-1 a (Page 1).doc", "2-2 a (Page 2).doc",
                                           "3-3 a (Page 3).doc"};
    QTest::newRow("3 by 3 whole") << "a.doc" << 3 << 3 << QStringList{"1-3 a (Page 1-3).doc"};
    QTest::newRow("1 by 1") << "a.doc" << 1 << 1 << QStringList{"1-1 a (Page 1).doc"};
    // A document shorter than one piece, and a piece size of 0 or below, give an empty plan, not
    // an error.
    QTest::newRow("2 by 3 too short") << "a.doc" << 2 << 3 << QStringList{};
    QTest::newRow("0 pages per piece") << "a.doc" << 5 << 0 << QStringList{};
    QTest::newRow("negative pages per piece") << "a.doc" << 5 << -2 << QStringList{};
}

void PiecePlanTest::plan()
{
    QFETCH(QString, source);
    QFETCH(int, pageCount);
    QFETCH(int, pagesPerPiece);
    QFETCH(QStringList, expected);

    QStringList actual;
    for (const PiecePlan& piece : PlanPieces(source, pageCount, pagesPerPiece)) {
        actual << QStringLiteral("%1-%2 %3")
                      .arg(piece.firstPage)
                      .arg(piece.lastPage)
                      .arg(piece.fileName);
    }
    QCOMPARE(actual, expected);
}

void PiecePlanTest::pieceFileName_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::addColumn<int>("pagesPerPiece");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<QString>("expected");

    // The range goes in before the extension, which keeps its whole text, ".docx" and not ".doc".
    QTest::newRow("docx keeps x") << "Report.docx" << 1 << 2 << 2 << 5 << "Report (Page 1-2).docx";
    // Every ".doc" in the name gets the range put before it, so "a.doc.doc" gets it twice.
    QTest::newRow("every .doc replaced")
        << "a.doc.doc" << 1 << 1 << 1 << 3 << "a (Page 1).doc (Page 1).doc";
    QTest::newRow("odt before extension") << "a.odt" << 1 << 3 << 3 << 7 << "a (Page 1-3).odt";
    // The extension is found whatever its case.
    QTest::newRow("upper case DOC") << "REPORT.DOC" << 1 << 1 << 1 << 4 << "REPORT (Page 1).DOC";
    QTest::newRow("rtf") << "notes.rtf" << 4 << 6 << 3 << 8 << "notes (Page 4-6).rtf";
    QTest::newRow("no extension") << "notes" << 2 << 2 << 1 << 2 << "notes (Page 2)";
    // A one-page piece shows a single number: the name follows first and last, 7 to 7 here, not
    // the piece size of 3.
    QTest::newRow("last page alone") << "a.doc" << 7 << 7 << 3 << 7 << "a (Page 7).doc";
    QTest::newRow("dot in folder-like name")
        << "v1.2 plan.odt" << 1 << 2 << 2 << 4 << "v1.2 plan (Page 1-2).odt";
    QTest::newRow("spaces and symbols")
        << "my #1 100% 'x'.docx" << 3 << 3 << 1 << 9 << "my #1 100% 'x' (Page 3).docx";
}

void PiecePlanTest::pieceFileName()
{
    QFETCH(QString, source);
    QFETCH(int, first);
    QFETCH(int, last);
    QFETCH(int, pagesPerPiece);
    QFETCH(int, pageCount);
    QFETCH(QString, expected);
    QCOMPARE(PieceFileName(source, first, last, pagesPerPiece, pageCount), expected);
}

QTEST_APPLESS_MAIN(PiecePlanTest)
#include "tst_pieceplan.moc"

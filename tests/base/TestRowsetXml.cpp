/*
 * Checks that RowsetXmlWriter output matches a stored file byte for byte, and that RowsetXmlReader
 * reads it back into an equal MemoryTable. Further cases cover filtered and empty tables, other
 * layouts, XML attribute normalisation, a very wide table and a long table of malformed inputs.
 * Malformed inputs must each fail with a FieldpostError that has a common prefix and a given
 * reason. The helpers build schema-bearing documents around hand-written rows, and the
 * broken-input and wide-table cases are also held to a 60 second bound.
 */
#include "base/Errors.h"
#include "base/MemoryTable.h"
#include "base/RowsetXmlReader.h"
#include "base/RowsetXmlWriter.h"
#include "tests/support/TestData.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QTest>

namespace {

// The table that tests/data/rowset/all-types.xml holds.
MemoryTable allTypesTable()
{
    // The column list and rows must stay in step with tests/data/rowset/all-types.xml, since the
    // writer test compares against that file byte for byte.
    MemoryTable table({{"ID", ColumnType::Integer},
                       {"NAME", ColumnType::Text, 40},
                       {"BDATE", ColumnType::Date},
                       {"SEEN", ColumnType::Timestamp},
                       {"PRICE", ColumnType::Float},
                       {"NOTES", ColumnType::Blob},
                       {"MEMO", ColumnType::Text},
                       {"ITEM COUNT", ColumnType::Integer}});
    // Puts the XML-special characters quote, apostrophe, ampersand and angle brackets, a blob with
    // a zero byte, CR LF and tab, and non-ASCII letters through one row.
    table.appendRow({1, "O'NEIL & <SONS> \"JR\"", QDate(1980, 2, 29),
                     QDateTime(QDate(2024, 5, 1), QTime(13, 45, 9)), 12.5, QByteArray("\x00\x0a\xff\x41", 4),
                     QString::fromUtf8("line1\r\nline2\tX ÉÑ€"), 3});
    // Gives six of the eight values, with an empty text and an empty blob beside null date,
    // timestamp and float, so the round trip must keep empty apart from null.
    table.appendRow({-2, "", {}, {}, {}, QByteArray("")});
    // A row given no values at all.
    table.appendRow();
    return table;
}

// A document with one text column NAME (size 5) and one integer column N, around the given rows.
QByteArray document(const QByteArray& rows, const QByteArray& extraColumn = {})
{
    // Declares three columns: NAME as a string of at most 5, N as int and B as bin.hex.
    // extraColumn is spliced in after them and before s:extends, and rows go inside rs:data.
    return "<xml xmlns:s='uuid:BDC6E3F0-6DA3-11d1-A2A3-00AA00C14882' "
           "xmlns:dt='uuid:C2F41010-65B3-11d1-A29F-00AA00C14882' xmlns:rs='urn:schemas-microsoft-com:rowset' "
           "xmlns:z='#RowsetSchema'><s:Schema id='RowsetSchema'><s:ElementType name='row' content='eltOnly'>"
           "<s:AttributeType name='NAME' rs:number='1'><s:datatype dt:type='string' dt:maxLength='5'/>"
           "</s:AttributeType><s:AttributeType name='N' rs:number='2'><s:datatype dt:type='int'/>"
           "</s:AttributeType><s:AttributeType name='B' rs:number='3'><s:datatype dt:type='bin.hex'/>"
           "</s:AttributeType>" +
           extraColumn + "<s:extends type='rs:rowbase'/></s:ElementType></s:Schema><rs:data>" + rows +
           "</rs:data></xml>";
}

// A row of many distinct attributes, then the given tail.
QByteArray longRow(int attributes, const QByteArray& tail)
{
    // For example, longRow(2, "") gives <z:row A0='1' A1='1'/>. The tail lands after every
    // numbered attribute, so a repeated name comes last.
    QByteArray row = "<z:row";
    for (int i = 0; i < attributes; ++i)
        row += " A" + QByteArray::number(i) + "='1'";
    return row + tail + "/>";
}

// An element that declares many prefixes and uses each.
QByteArray manyNamespaces(int count)
{
    // For count 2, this declares p0 and p1 and then writes p1:A before p0:A. Each attribute has
    // the local name A but a different namespace, so none of them is a duplicate.
    QByteArray row = "<z:row";
    for (int i = 0; i < count; ++i)
        row += " xmlns:p" + QByteArray::number(i) + "='urn:" + QByteArray::number(i) + "'";
    for (int i = count - 1; i >= 0; --i)
        row += " p" + QByteArray::number(i) + ":A='1'";
    return row + "/>";
}

// Columns and row count are checked first so that the cell loop can index both tables by
// expected's sizes.
void compareTables(const MemoryTable& actual, const MemoryTable& expected)
{
    QCOMPARE(actual.columns(), expected.columns());
    QCOMPARE(actual.rowCount(), expected.rowCount());
    for (int r = 0; r < expected.rowCount(); ++r) {
        for (int c = 0; c < expected.columnCount(); ++c) {
            const QVariant want = expected.valueAt(r, c);
            const QVariant got = actual.valueAt(r, c);
            // Validity is checked on its own so that a null against a value fails with a message
            // that says null.
            QVERIFY2(got.isValid() == want.isValid(),
                     qPrintable(QStringLiteral("null differs at %1,%2").arg(r).arg(c)));
            QVERIFY2(got == want, qPrintable(QStringLiteral("value differs at %1,%2: %3 vs %4")
                                                 .arg(r)
                                                 .arg(c)
                                                 .arg(got.toString(), want.toString())));
        }
    }
}

} // namespace

class TestRowsetXml : public QObject
{
    Q_OBJECT
private slots:
    // Any change to whitespace, attribute order, escaping or line endings in the writer fails
    // here.
    void writesTheLayoutByteForByte()
    {
        QCOMPARE(RowsetXmlWriter::write(allTypesTable()), TestData::read("rowset/all-types.xml"));
    }

    void readsWhatItWrites()
    {
        // compareTables also checks nulls, so the two partial rows must come back null where they
        // were null.
        compareTables(RowsetXmlReader::read(TestData::read("rowset/all-types.xml")), allTypesTable());
    }

    void writesAnEmptyTable()
    {
        const QByteArray xml = RowsetXmlWriter::write(MemoryTable({{"A", ColumnType::Integer}}));
        // Even with no rows, the data element is written open and closed, with CR LF line ends and
        // two-space indent.
        QVERIFY(xml.endsWith("  <rs:data>\r\n  </rs:data>\r\n</xml>\r\n"));
        const MemoryTable back = RowsetXmlReader::read(xml);
        QCOMPARE(back.columnCount(), 1);
        QCOMPARE(back.rowCount(), 0);
    }

    void writesOnlyTheFilteredRows()
    {
        MemoryTable table({{"CODE", ColumnType::Text, 10}});
        for (const char* code : {"AB1", "XY2", "ab3"})
            table.appendRow({code});
        // The expected count of 2, with ab3 as the second row, shows that the like match ignores
        // case: AB1 and ab3 are written and XY2 is not.
        table.setFilter("CODE like 'ab%'");
        const MemoryTable back = RowsetXmlReader::read(RowsetXmlWriter::write(table));
        QCOMPARE(back.rowCount(), 2);
        QCOMPARE(back.valueAt(1, 0).toString(), QStringLiteral("ab3"));
    }

    void refusesACharacterXmlCannotCarry()
    {
        MemoryTable table({{"NOTE", ColumnType::Text}});
        // BEL is not allowed in XML 1.0 content, either raw or as a character reference.
        table.appendRow({QStringLiteral("bell\x07")});
        try {
            RowsetXmlWriter::write(table);
            QFAIL("a control character was written");
        } catch (const FieldpostError& error) {
            // The message must name the column and count rows from 1, so the first row is row 1.
            QVERIFY2(error.message().contains("NOTE") && error.message().contains("row 1"),
                     qPrintable(error.message()));
        }
    }

    // Layout that carries no meaning is not held against a stream.
    void readsOtherLayouts()
    {
        const MemoryTable table = RowsetXmlReader::read(TestData::read("rowset/other-layout.xml"));
        QCOMPARE(table.columnCount(), 4);
        QCOMPARE(table.columns()[0], (ColumnDef{"GENERICCODE", ColumnType::Text, 10}));
        QCOMPARE(table.columns()[1].type, ColumnType::Integer);
        QCOMPARE(table.columns()[2].type, ColumnType::Float);
        QCOMPARE(table.columns()[3], (ColumnDef{"NOTES", ColumnType::Blob}));
        QCOMPARE(table.rowCount(), 2);
        QCOMPARE(table.valueAt(0, 0).toString(), QStringLiteral("CBC \"X\""));
        QCOMPARE(table.valueAt(0, 1).toLongLong(), 7);
        QCOMPARE(table.valueAt(0, 3).toByteArray(), QByteArray("\xab\xcd", 2));
        // The second row gives no value for the integer column, and it reads as null.
        QVERIFY(!table.valueAt(1, 1).isValid());
        QCOMPARE(table.valueAt(1, 2).toDouble(), 0.25);
    }

    // A raw line break in an attribute reads as a blank; only the reference keeps it.
    void readsBlanksInValuesAsXmlDoes()
    {
        // In the first row the raw CR LF becomes LF by XML line-end handling, and attribute
        // normalisation turns that into one space, giving A B. The character reference in the
        // second row survives normalisation as a real LF.
        const MemoryTable table =
            RowsetXmlReader::read(document("<z:row NAME='A\r\nB'/><z:row NAME='A&#xa;B'/>"));
        QCOMPARE(table.valueAt(0, 0).toString(), QStringLiteral("A B"));
        QCOMPARE(table.valueAt(1, 0).toString(), QStringLiteral("A\nB"));
    }

    void rejectsBrokenInput_data()
    {
        // reason is a fragment that the error message must contain, not the whole message.
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<QString>("reason");
        const QByteArray good = TestData::read("rowset/all-types.xml");
        QTest::newRow("empty") << QByteArray() << "ends";
        QTest::newRow("not xml") << QByteArray("hello") << "line 1";
        QTest::newRow("truncated") << good.left(good.size() / 2) << "ends too early";
        QTest::newRow("cut before the end tag") << good.left(good.lastIndexOf("</xml>")) << "ends";
        // Any document type declaration is refused as such, whether its entities are internal or
        // external, so no entity is ever expanded.
        QTest::newRow("entity expansion")
            << QByteArray("<!DOCTYPE xml [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>") +
                   document("<z:row NAME='&b;'/>")
            << "document type";
        QTest::newRow("external entity")
            << QByteArray("<!DOCTYPE xml [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>") +
                   document("<z:row NAME='&x;'/>")
            << "document type";
        // Without a DTD, the entity is undeclared, and the failure is reported with its line.
        QTest::newRow("undeclared entity") << document("<z:row NAME='&x;'/>") << "line 1";
        // Rows must be empty elements, so the expected reason shows that nested content is refused
        // as a non-empty row.
        QTest::newRow("deep nesting") << document(QByteArray("<z:row>").repeated(100000)) << "must be empty";
        // 100000 unclosed elements inside an AttributeType before any datatype is given.
        QTest::newRow("nesting in the schema")
            << document("", "<s:AttributeType name='X'>" + QByteArray("<a>").repeated(100000)) << "datatype";
        QTest::newRow("attribute naming no column")
            << document("<z:row NAME='A' AGE='3'/>") << "names no column";
        QTest::newRow("attribute twice") << document("<z:row NAME='A' NAME='B'/>") << "line 1";
        QTest::newRow("not a whole number") << document("<z:row N='12x'/>") << "whole number";
        // ABCDEF is six characters, one more than NAME's maxLength of 5.
        QTest::newRow("text too long") << document("<z:row NAME='ABCDEF'/>") << "longer";
        // Three digits cannot form whole bytes.
        QTest::newRow("odd hex") << document("<z:row B='ABC'/>") << "odd number";
        QTest::newRow("not hex") << document("<z:row B='GG'/>") << "not a hex digit";
        // Column D is added through the extra-column slot, and 30 February does not exist.
        QTest::newRow("bad date")
            << document("<z:row D='2024-02-30T00:00:00'/>",
                        "<s:AttributeType name='D'><s:datatype dt:type='date'/></s:AttributeType>")
            << "not a date";
        QTest::newRow("unknown type")
            << document("", "<s:AttributeType name='X'><s:datatype dt:type='variant'/></s:AttributeType>")
            << "unknown type";
        QTest::newRow("column without datatype")
            << document("", "<s:AttributeType name='X'/>") << "no s:datatype";
        // Column name clashes with NAME only by case, so column names are compared without regard
        // to case.
        QTest::newRow("column names alike")
            << document("", "<s:AttributeType name='name'><s:datatype dt:type='int'/></s:AttributeType>")
            << "two columns";
        QTest::newRow("text between rows") << document("<z:row/>oops") << "unexpected text";
        // row without the z prefix is not in the rowset namespace.
        QTest::newRow("foreign element in data") << document("<row/>") << "unexpected element";
        // The s prefix is bound to another namespace URI, so the prefix alone does not identify a
        // schema element.
        QTest::newRow("schema in the wrong namespace")
            << QByteArray("<xml xmlns:s='urn:other'><s:Schema/></xml>") << "expected s:Schema";
        QTest::newRow("second root") << document("") + "<xml/>"
                                     << "line 1";
        // A lead byte followed by a byte that cannot continue it.
        QTest::newRow("invalid UTF-8") << document("<z:row NAME='\xC3\x28'/>") << "not UTF-8";
        QTest::newRow("control character") << document("<z:row NAME='\x01'/>") << "control character";
        // A raw control character and a reference to one fail with different reasons.
        QTest::newRow("reference to a control character")
            << document("<z:row NAME='&#x1;'/>") << "not a character";
        QTest::newRow("end tag that closes nothing open") << document("<z:row></z:rows>") << "does not close";
        QTest::newRow("undeclared prefix") << document("<q:row/>") << "not declared";
        QTest::newRow("unclosed comment") << document("<!-- rows follow") << "inside a comment";
        // each of these took minutes while every new attribute or prefix was compared with all before it
        QTest::newRow("attribute twice at the end of a long row")
            << document(longRow(300000, " A0='2'")) << "A0 is given twice";
        // All the prefixed attributes are distinct, so the failure is that an attribute names no
        // column, not a duplicate.
        QTest::newRow("many namespace declarations") << document(manyNamespaces(100000)) << "names no column";
    }
    void rejectsBrokenInput()
    {
        QFETCH(QByteArray, xml);
        QFETCH(QString, reason);
        QElapsedTimer timer;
        timer.start();
        try {
            RowsetXmlReader::read(xml);
            QFAIL("broken input was read");
        } catch (const FieldpostError& error) {
            // Every rejection shares this prefix, whatever the reason.
            QVERIFY2(error.message().startsWith("Not a readable rowset XML table"),
                     qPrintable(error.message()));
            QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
        }
        // The bound applies even when the right error is thrown, so a slow rejection still fails.
        QVERIFY2(timer.elapsed() < 60000, qPrintable(QString("%1 ms").arg(timer.elapsed())));
    }

    void readsAVeryWideTable()
    {
        QList<ColumnDef> columns;
        // 200000 integer columns named C0 onward, each holding row times column index; for
        // example, row 2 of column 5 holds 10, and row 0 is all zeros.
        for (int i = 0; i < 200000; ++i)
            columns.append({"C" + QString::number(i), ColumnType::Integer});
        MemoryTable wide(columns);
        for (int row = 0; row < 3; ++row) {
            QVariantList values;
            for (int i = 0; i < columns.size(); ++i)
                values.append(row * i);
            wide.appendRow(values);
        }
        QElapsedTimer timer;
        timer.start();
        const MemoryTable read = RowsetXmlReader::read(RowsetXmlWriter::write(wide));
        QVERIFY2(timer.elapsed() < 60000, qPrintable(QString("%1 ms").arg(timer.elapsed())));
        QCOMPARE(read.columns(), wide.columns());
        QCOMPARE(read.rowCount(), wide.rowCount());
        // Mismatches are counted and compared once, rather than checked cell by cell for 600000
        // cells.
        int differing = 0;
        for (int row = 0; row < wide.rowCount(); ++row) {
            for (int i = 0; i < wide.columnCount(); ++i)
                differing += read.valueAt(row, i) == wide.valueAt(row, i) ? 0 : 1;
        }
        QCOMPARE(differing, 0);
    }
};

QTEST_GUILESS_MAIN(TestRowsetXml)
#include "TestRowsetXml.moc"

#include "import/vbscript/TextCache.h"

#include <QTest>

// The cache finds a text by the address of its characters first; these cases are where an address
// alone would give the wrong value.
class TestTextCache : public QObject
{
    Q_OBJECT
private slots:
    void sharedAndCopiedTextsFindTheirValue()
    {
        vbs::TextCache<int> cache;
        const QString kept = QStringLiteral("len(x)<20 | x | mid(x,1,20)").toUpper();
        cache.insert(kept, 1);
        const QString shared = kept;
        QCOMPARE(*cache.find(shared), 1);
        QCOMPARE(*cache.find(QString(kept.constData(), kept.size())), 1);
        QVERIFY(!cache.find(kept.left(5)));
    }

    void changedTextIsNotTakenForTheOldOne()
    {
        vbs::TextCache<int> cache;
        QString text = QStringLiteral("first").toUpper();
        cache.insert(text, 1);
        // The text is changed in place once the cache's copy is its only other holder.
        text[0] = u'W';
        QVERIFY(!cache.find(text));
        cache.insert(text, 2);
        QCOMPARE(*cache.find(QStringLiteral("FIRST")), 1);
        QCOMPARE(*cache.find(text), 2);
    }

    void rawCharactersThatChangeAreReadAgain()
    {
        vbs::TextCache<int> cache;
        QChar buffer[] = {u'a', u'b', u'c'};
        cache.insert(QString::fromRawData(buffer, 3), 1);
        buffer[0] = u'z';
        QVERIFY(!cache.find(QString::fromRawData(buffer, 3)));
        QCOMPARE(*cache.find(QStringLiteral("abc")), 1);
    }

    void fullCacheStartsAgain()
    {
        vbs::TextCache<int> cache(2);
        const QStringList texts{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        for (int i = 0; i < texts.size(); ++i)
            cache.insert(texts[i].toUpper(), i);
        QVERIFY(!cache.find(QStringLiteral("A")));
        QCOMPARE(*cache.find(QStringLiteral("C")), 2);
    }
};

QTEST_GUILESS_MAIN(TestTextCache)
#include "TestTextCache.moc"

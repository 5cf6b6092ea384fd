// Icon 128 as a window shows it: both pictures, 16 colours, and a mask that
// leaves the background transparent.

#include "res/icons.h"
#include "res/resource_ids.h"

#include <QFile>
#include <QSet>
#include <QtTest>

// Loads the main icon through res::LoadIcon in both test slots. The first looks at what the
// process has mapped once the icon is there; the second, run for each row of its data slot, turns
// one size into ARGB pixels and judges them one at a time. Qt Test runs slots in declared order,
// so the plugin check comes before pixmaps are drawn.
class IconsTest : public QObject {
    Q_OBJECT

private slots:
    void loadingLoadsNoImageFormatPlugin() {
        // Asking every plugin about a file would load them all, libjpeg too.
        const QIcon icon = res::LoadIcon(res::IDR_MAINFRAME);
        QCOMPARE(icon.availableSizes().size(), 2);
        // Linux lists the files mapped into the process here, shared libraries included, and a Qt
        // image plugin's path has an imageformats folder in it.
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray loaded = maps.readAll();
        QVERIFY2(!loaded.contains("/imageformats/"), "an image format plugin is loaded");
    }
    void pictureIsMaskedInSixteenColours_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("32 x 32") << 32;
        QTest::newRow("16 x 16") << 16;
    }
    void pictureIsMaskedInSixteenColours() {
        QFETCH(int, size);
        const QIcon icon = res::LoadIcon(res::IDR_MAINFRAME);
        QVERIFY(icon.availableSizes().contains(QSize(size, size)));
        const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(size, size));

        const int last = size - 1;
        for (const QPoint corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)}) {
            QVERIFY2(qAlpha(image.pixel(corner)) == 0, qPrintable(QStringLiteral("corner %1,%2 is opaque")
                                                                     .arg(corner.x())
                                                                     .arg(corner.y())));
        }
        // Hidden pixels stay out of the set, so the background does not use up one of the 16
        // colours.
        QSet<QRgb> colours;
        int transparent = 0;
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                const int alpha = qAlpha(image.pixel(x, y));
                QVERIFY2(alpha == 0 || alpha == 255, "a mask shows a pixel or hides it, nothing between");
                if (alpha == 0) ++transparent;
                else colours.insert(image.pixel(x, y));
            }
        }
        QVERIFY2(colours.size() <= 16, qPrintable(QStringLiteral("%1 colours").arg(colours.size())));
        // At 32 x 32 at most 511 of the 1024 pixels may be transparent, so a mask that hides
        // everything fails.
        QVERIFY2(transparent < size * size / 2, "the picture itself stays");
    }
};

QTEST_MAIN(IconsTest)
#include "icons_test.moc"

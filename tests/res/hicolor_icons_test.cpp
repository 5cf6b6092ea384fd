// The icon at each hicolor size is its small picture blown up pixel by
// pixel: every pixel is the picture's pixel under it, no blend of two.

#include <QImage>
#include <QString>
#include <gtest/gtest.h>

namespace {

struct Size {
    const char* name;
    int size;
    int picture;
};

QImage Load(const std::string& path) { return QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_ARGB32); }

TEST(HicolorIcons, EachSizeIsItsPictureScaledWithoutSmoothing) {
    const Size sizes[] = {
        {"16 from the 16-pixel picture", 16, 16}, {"32 from the 32-pixel picture", 32, 32},
        {"48 from the 16-pixel picture", 48, 16}, {"64 from the 32-pixel picture", 64, 32},
        {"128 from the 32-pixel picture", 128, 32},
    };
    for (const Size& row : sizes) {
        SCOPED_TRACE(row.name);
        const std::string edge = std::to_string(row.size);
        const QImage icon = Load(QUILLANE_ICONS_DIR "/" + edge + "x" + edge + "/apps/quillane.png");
        const QImage picture = Load(QUILLANE_RES_DIR "/quillane-" + std::to_string(row.picture) + ".png");
        ASSERT_FALSE(picture.isNull()) << row.name;
        ASSERT_EQ(icon.size(), QSize(row.size, row.size)) << row.name;
        const int scale = row.size / row.picture;
        int blurred = 0;
        for (int y = 0; y < row.size; ++y) {
            for (int x = 0; x < row.size; ++x) blurred += icon.pixel(x, y) != picture.pixel(x / scale, y / scale);
        }
        EXPECT_EQ(blurred, 0) << row.name << ": pixels that are not the picture's";
    }
}

}  // namespace

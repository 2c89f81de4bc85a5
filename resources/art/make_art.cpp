// Draws the program's icon and banner. The PNGs it writes are committed under
// resources/images; run it again (target quillmar_make_art) only to change them.
//   quillmar_make_art <output directory>
#include <QtCore/QDir>
#include <QtCore/QTextStream>
#include <QtGui/QFont>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QLinearGradient>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>

#include <cstdio>

namespace {

const QColor kNight(0x12, 0x2b, 0x45);
const QColor kTeal(0x1f, 0x7a, 0x8c);
const QColor kBrass(0xe8, 0xb0, 0x4a);
const QColor kPaper(0xf4, 0xf1, 0xe8);

// One relay contact: two terminals and a blade, open or closed.
void drawContact(QPainter& p, QPointF from, qreal length, bool closed, qreal pen) {
    const QPointF to = from + QPointF(length, 0);
    p.setPen(QPen(kPaper, pen, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(kPaper);
    p.drawEllipse(from, pen * 0.9, pen * 0.9);
    p.drawEllipse(to, pen * 0.9, pen * 0.9);
    p.setPen(QPen(kBrass, pen, Qt::SolidLine, Qt::RoundCap));
    const QPointF tip = closed ? to : from + QPointF(length * 0.86, -length * 0.42);
    p.drawLine(from, tip);
}

// The icon: a switch card (a board with an edge connector) carrying a 2 x 2
// block of relay contacts, one of them closed.
QImage icon(int size) {
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size / 32.0;
    QLinearGradient board(0, 0, 0, size);
    board.setColorAt(0, kTeal);
    board.setColorAt(1, kNight);
    p.setPen(QPen(kNight.darker(140), 1.0 * s));
    p.setBrush(board);
    p.drawRoundedRect(QRectF(2 * s, 3 * s, 28 * s, 23 * s), 3 * s, 3 * s);
    // Edge connector fingers along the bottom.
    p.setPen(Qt::NoPen);
    p.setBrush(kBrass);
    for (int i = 0; i < 6; ++i) p.drawRect(QRectF((6 + 3.6 * i) * s, 26 * s, 2.2 * s, 3.5 * s));
    const qreal pen = size >= 32 ? 1.5 * s : 1.2;
    drawContact(p, QPointF(6 * s, 12 * s), 8 * s, false, pen);
    drawContact(p, QPointF(18 * s, 12 * s), 8 * s, true, pen);
    drawContact(p, QPointF(6 * s, 20.5 * s), 8 * s, true, pen);
    drawContact(p, QPointF(18 * s, 20.5 * s), 8 * s, false, pen);
    return image;
}

// The banner across the top of the main window: the program's name on a
// night-to-teal band, a row of relay contacts on the right.
QImage banner() {
    const int width = 760;
    const int height = 52;
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient band(0, 0, width, 0);
    band.setColorAt(0, kNight);
    band.setColorAt(0.65, kTeal);
    band.setColorAt(1, kTeal.lighter(115));
    p.fillRect(image.rect(), band);
    p.fillRect(QRect(0, height - 3, width, 3), kBrass);

    p.drawImage(QRect(10, 6, 38, 38), icon(128));

    QFont title("DejaVu Sans");
    title.setPixelSize(27);
    title.setBold(true);
    title.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    p.setFont(title);
    p.setPen(kPaper);
    p.drawText(QRect(58, 4, 220, 34), Qt::AlignLeft | Qt::AlignVCenter, "Velmora");

    QFont subtitle("DejaVu Sans");
    subtitle.setPixelSize(12);
    p.setFont(subtitle);
    p.setPen(kPaper.darker(115));
    p.drawText(QRect(60, 33, 400, 15), Qt::AlignLeft | Qt::AlignVCenter,
               "switch card ratings and channel names");

    // Contacts: a pattern of open and closed ones, like a scan in progress.
    const bool closed[] = {true, false, false, true, false, true, true, false, false, true};
    for (int i = 0; i < 10; ++i) {
        drawContact(p, QPointF(478 + 27.0 * i, 26), 16, closed[i], 2.0);
    }
    return image;
}

bool save(const QImage& image, const QString& path) {
    if (image.save(path, "PNG")) return true;
    std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: quillmar_make_art <output directory>\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    bool ok = true;
    for (int size : {16, 32, 48, 256}) {
        ok = save(icon(size), out.filePath(QString("quillmar-%1.png").arg(size))) && ok;
    }
    ok = save(banner(), out.filePath("banner.png")) && ok;
    return ok ? 0 : 1;
}

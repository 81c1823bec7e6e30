// Draws the apparatus pictures of core's resources with QPainter on a
// transparent background: balances, alcohol burner, bonfire, small ball.
//
// Build and run from the repository root (writes into core/resources/):
//
//   g++ -std=c++17 -fPIC tools/drawapparatus.cpp -o /tmp/drawapparatus \
//       $(pkg-config --cflags --libs Qt5Gui)
//   QT_QPA_PLATFORM=offscreen /tmp/drawapparatus core/resources
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>

namespace {

QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

const QColor Outline(40, 40, 40);

// A beam balance: base, pillar, beam with its pointer, two hanging pans.
QImage balances()
{
    QImage image = canvas(300, 200);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Outline, 2));

    QLinearGradient metal(0, 0, 0, 200);
    metal.setColorAt(0, QColor(200, 205, 212));
    metal.setColorAt(1, QColor(120, 126, 135));

    // Base plate and feet.
    p.setBrush(QColor(95, 70, 45));
    p.drawRoundedRect(QRectF(40, 172, 220, 20), 4, 4);
    p.setBrush(metal);
    // Pillar.
    p.drawRect(QRectF(143, 52, 14, 120));
    // Beam, level, with the pivot on top of the pillar.
    p.drawRoundedRect(QRectF(30, 44, 240, 10), 4, 4);
    p.setBrush(QColor(180, 40, 40));
    p.drawEllipse(QPointF(150, 49), 7, 7);
    // Pointer and scale.
    p.setPen(QPen(QColor(180, 40, 40), 3));
    p.drawLine(QPointF(150, 56), QPointF(150, 140));
    p.setPen(QPen(Outline, 1.5));
    for (int i = -3; i <= 3; ++i)
        p.drawLine(QPointF(150 + 8 * i, 144), QPointF(150 + 8 * i, i == 0 ? 156 : 150));

    // Pans on three strings each.
    for (double cx : {55.0, 245.0}) {
        p.setPen(QPen(Outline, 1.5));
        for (double dx : {-30.0, 0.0, 30.0})
            p.drawLine(QPointF(cx, 54), QPointF(cx + dx, 120));
        p.setPen(QPen(Outline, 2));
        p.setBrush(metal);
        QPainterPath pan;
        pan.moveTo(cx - 40, 120);
        pan.quadTo(cx, 150, cx + 40, 120);
        pan.closeSubpath();
        p.drawPath(pan);
    }
    return image;
}

// A glass alcohol burner with its wick and a flame; the cap lies beside it.
QImage alcoholBurner()
{
    QImage image = canvas(100, 100);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // Flame: outer yellow, inner blue.
    QRadialGradient flame(QPointF(50, 32), 14, QPointF(50, 38));
    flame.setColorAt(0, QColor(255, 250, 200));
    flame.setColorAt(0.6, QColor(255, 190, 40));
    flame.setColorAt(1, QColor(240, 110, 20, 200));
    QPainterPath outer;
    outer.moveTo(50, 8);
    outer.cubicTo(60, 22, 62, 34, 50, 44);
    outer.cubicTo(38, 34, 40, 22, 50, 8);
    p.setPen(Qt::NoPen);
    p.setBrush(flame);
    p.drawPath(outer);
    p.setBrush(QColor(80, 120, 255, 170));
    p.drawEllipse(QRectF(46, 33, 8, 10));

    // Wick.
    p.setPen(QPen(Outline, 1));
    p.setBrush(QColor(230, 225, 210));
    p.drawRect(QRectF(47, 43, 6, 9));
    // Neck holder.
    p.setBrush(QColor(170, 170, 175));
    p.drawRect(QRectF(41, 50, 18, 6));

    // Glass body with alcohol inside.
    QPainterPath body;
    body.moveTo(38, 56);
    body.lineTo(62, 56);
    body.cubicTo(90, 62, 92, 92, 80, 96);
    body.lineTo(20, 96);
    body.cubicTo(8, 92, 10, 62, 38, 56);
    QLinearGradient glass(0, 56, 0, 96);
    glass.setColorAt(0, QColor(220, 240, 250, 150));
    glass.setColorAt(1, QColor(170, 210, 235, 200));
    p.setPen(QPen(Outline, 1.5));
    p.setBrush(glass);
    p.drawPath(body);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 180, 230, 150));
    p.drawRect(QRectF(16, 76, 68, 19));

    // Cap lying to the right.
    p.setPen(QPen(Outline, 1));
    p.setBrush(QColor(200, 220, 235, 200));
    p.drawRoundedRect(QRectF(80, 84, 16, 12), 3, 3);
    return image;
}

// Two crossed logs under a layered flame.
QImage bonfire()
{
    QImage image = canvas(100, 200);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    QRadialGradient fire(QPointF(50, 150), 70, QPointF(50, 165));
    fire.setColorAt(0, QColor(255, 250, 210));
    fire.setColorAt(0.35, QColor(255, 210, 60));
    fire.setColorAt(0.7, QColor(245, 120, 20));
    fire.setColorAt(1, QColor(200, 40, 10, 220));
    QPainterPath flames;
    flames.moveTo(15, 170);
    flames.cubicTo(5, 120, 30, 110, 28, 70);
    flames.cubicTo(42, 95, 44, 60, 50, 20);
    flames.cubicTo(58, 65, 64, 90, 72, 60);
    flames.cubicTo(76, 110, 96, 125, 85, 170);
    flames.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(fire);
    p.drawPath(flames);
    QPainterPath core;
    core.moveTo(35, 170);
    core.cubicTo(30, 140, 45, 130, 50, 105);
    core.cubicTo(58, 130, 72, 140, 65, 170);
    core.closeSubpath();
    p.setBrush(QColor(255, 245, 190, 220));
    p.drawPath(core);

    // Logs.
    QLinearGradient wood(0, 160, 0, 200);
    wood.setColorAt(0, QColor(140, 90, 50));
    wood.setColorAt(1, QColor(80, 50, 25));
    p.setPen(QPen(QColor(60, 35, 15), 1.5));
    p.setBrush(wood);
    p.save();
    p.translate(50, 180);
    p.rotate(-18);
    p.drawRoundedRect(QRectF(-48, -8, 96, 16), 7, 7);
    p.rotate(36);
    p.drawRoundedRect(QRectF(-48, -8, 96, 16), 7, 7);
    p.restore();
    return image;
}

// A sphere lit from the upper left.
QImage smallBall()
{
    QImage image = canvas(48, 48);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QRadialGradient shade(QPointF(24, 24), 22, QPointF(16, 15));
    shade.setColorAt(0, QColor(255, 255, 255));
    shade.setColorAt(0.25, QColor(235, 90, 80));
    shade.setColorAt(0.8, QColor(170, 30, 25));
    shade.setColorAt(1, QColor(100, 15, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawEllipse(QRectF(2, 2, 44, 44));
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("core/resources"));
    const struct
    {
        const char *name;
        QImage image;
    } pictures[] = {{"balances_demo.png", balances()},
                    {"alcohol_demo.png", alcoholBurner()},
                    {"bonfire.png", bonfire()},
                    {"smallBall.png", smallBall()}};
    for (const auto &picture : pictures) {
        const QString path = out.filePath(QString::fromLatin1(picture.name));
        if (!picture.image.save(path)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}

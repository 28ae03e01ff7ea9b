// A picture with the colours and soft edges of a photograph, for filters and exports that
// treat such pictures unlike flat drawings.
#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>

inline QImage photoLikePicture(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    for (int i = 0; i < 30; ++i) {
        p.setBrush(QColor::fromHsv(i * 23 % 360, 200, 60 + i * 6));
        p.drawEllipse(QPointF(w * ((i * 37) % 100) / 100.0, h * ((i * 61) % 100) / 100.0), w / 7.0, h / 7.0);
    }
    return image;
}

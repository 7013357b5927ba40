/*
 * Builds the About dialog by stacking, top to bottom, a picture painted in code, the program's
 * name in an enlarged bold font, the version line and a close button. showCentred sizes the
 * dialog, places it over its parent's centre and brings it to the front.
 */
#include "AboutBox.h"

#include "texts.h"

#include "VextorVersion.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace vextor {

namespace t = main_texts;

namespace {

// The picture: a controller front with its display and a row of lamps.
QPixmap aboutPicture() {
    QPixmap p(160, 96);
    // The transparent fill lets the dialog's background show at the rounded corners.
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(QColor(0x2f, 0x4f, 0x6f));
    g.setPen(Qt::NoPen);
    g.drawRoundedRect(4, 4, 152, 88, 8, 8);
    g.setBrush(QColor(0x9f, 0xd8, 0x9f));
    g.drawRect(20, 16, 120, 36);
    const QColor lamps[] = {Qt::green, Qt::yellow, Qt::red, Qt::green, Qt::green};
    // The five lamps sit 24 px apart, centred at x = 32, 56, 80, 104 and 128, all inside the body
    // drawn from x = 4 to x = 156.
    for (int i = 0; i < 5; ++i) {
        g.setBrush(lamps[i]);
        g.drawEllipse(QPointF(32 + 24 * i, 72), 6, 6);
    }
    return p;
}

} // namespace

AboutBox::AboutBox(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint) {
    setWindowTitle(t::kAboutCaption);
    auto* layout = new QVBoxLayout(this);
    auto* picture = new QLabel(this);
    picture->setPixmap(aboutPicture());
    picture->setAlignment(Qt::AlignCenter);
    auto* version = new QLabel(t::kAboutVersion + QStringLiteral(VEXTOR_VERSION), this);
    auto* name = new QLabel(t::kAppTitle, this);
    QFont bold = name->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 4);
    name->setFont(bold);
    name->setAlignment(Qt::AlignCenter);
    version->setAlignment(Qt::AlignCenter);
    auto* close = new QPushButton(t::kAboutClose, this);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    layout->addWidget(picture);
    layout->addWidget(name);
    layout->addWidget(version);
    layout->addWidget(close, 0, Qt::AlignHCenter);
}

void AboutBox::showCentred() {
    // Sizing first, so that width() and height() reflect the layout. For a parent whose centre is
    // at (500, 400) and a 200×160 dialog, the top-left corner lands at (400, 320).
    adjustSize();
    // Without a parent the position is left unchanged.
    if (QWidget* p = parentWidget()) {
        const QPoint centre = p->mapToGlobal(p->rect().center());
        move(centre - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
}

} // namespace vextor

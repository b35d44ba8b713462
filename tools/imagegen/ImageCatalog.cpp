/*
 * Describes every generated image as an Entry holding a file name, a pixel size and a callable
 * that renders the image. pictures() builds the whole list in one pass through small factories.
 * keySet and sideTiles add a key in up to three states. icon, stretchedIcon, arrowIcon, globalIcon
 * and statusDot place Glyphs on a canvas from Faces, and picture wraps any draw function that
 * takes the size. Every factory captures its arguments by value, so building the list paints
 * nothing; painting happens only when an entry's callable runs. The animation functions give the
 * busy GIF's name, size and frame count, and animation() renders it from those same values.
 */
#include "tools/imagegen/ImageCatalog.h"

#include "tools/imagegen/BusyAnimation.h"
#include "tools/imagegen/Faces.h"
#include "tools/imagegen/Glyphs.h"
#include "tools/imagegen/Palette.h"
#include "tools/imagegen/Scenes.h"

#include <QPainter>

using namespace palette;
using State = Faces::State;
using Entry = ImageCatalog::Entry;

namespace {

QColor keyBase()
{
    // The default key colour: palette::mix of the key gradient's top and bottom colours at 0.45.
    // Most key sets below share it.
    return mix(keyTop(), keyBottom(), 0.45);
}

// A key face in its three looks: "<stem><down>" and "<stem><disabled>"
// follow the spellings the screens use.
void keySet(QVector<Entry>& out, const QString& normal, const QString& down,
            const QString& disabled, QSize size, QMargins slices, const QColor& base,
            const QColor& downBase)
{
    // The normal face is always added; an empty down or disabled name skips that state. All states
    // are drawn by Faces::key with the same size, slices and both colours, and differ only in
    // State.
    out.append({normal, size, [=] { return Faces::key(size, slices, base, State::Normal, downBase); }});
    if (!down.isEmpty())
        out.append({down, size, [=] { return Faces::key(size, slices, base, State::Down, downBase); }});
    if (!disabled.isEmpty())
        out.append({disabled, size,
                    [=] { return Faces::key(size, slices, base, State::Disabled, downBase); }});
}

// A line icon centred on a transparent canvas, the glyph `fraction` of the
// canvas's shorter side.
Entry icon(const QString& name, QSize size, Glyphs::Glyph glyph, qreal fraction = 0.94,
           const QColor& colour = ink())
{
    // The glyph's square is fraction × the canvas's shorter side, centred. On a 90 by 55 canvas at
    // 0.94 it is 51.7 pixels square at (19.15, 1.65). A fraction above 1 overhangs the shorter
    // side, which works because glyphs leave a margin on their grid. For example, Icon_X at 1.3 on
    // a 34 by 25 canvas gets a 32.5-pixel square starting at y −3.75. The cross occupies grid rows
    // 12 to 36, so its line runs from y 4.4 to 20.6, and with half its 2.4-pixel stroke it still
    // stays on the canvas.
    return {name, size, [=] {
                QImage image = Faces::canvas(size);
                QPainter p(&image);
                const qreal side = std::min(size.width(), size.height()) * fraction;
                Glyphs::draw(p, glyph,
                             QRectF((size.width() - side) / 2, (size.height() - side) / 2, side, side),
                             colour);
                return image;
            }};
}

// A glyph filling the whole canvas, for icon sizes that are not square.
Entry stretchedIcon(const QString& name, QSize size, Glyphs::Glyph glyph, QMarginsF inset = {})
{
    // square is false, so the glyph scales separately on each axis to fill the box. inset shrinks
    // the box, and negative values grow it past the canvas so that the glyph's ink, rather than
    // its grid, meets the edges. For Icon_Checkmark the box is (−4, −6, 42, 37), and the tick's
    // grid extent of x 8 to 40 by y 12 to 36 lands at x 3 to 31 and y 3.25 to 21.75.
    return {name, size, [=] {
                QImage image = Faces::canvas(size);
                QPainter p(&image);
                Glyphs::draw(p, glyph, QRectF(QPointF(0, 0), QSizeF(size)).marginsRemoved(inset),
                             ink(), 1, false);
                return image;
            }};
}

Entry arrowIcon(const QString& name, QSize size, Glyphs::Glyph direction)
{
    return {name, size, [=] {
                QImage image = Faces::canvas(size);
                QPainter p(&image);
                // The whole canvas is the box, and Glyphs::arrow fits its pen and head to it.
                Glyphs::arrow(p, direction, QRectF(QPointF(0, 0), QSizeF(size)), ink());
                return image;
            }};
}

// The partitions grid beside a larger glyph: an action on every partition.
// `inkLeft` is where the glyph's ink starts on its 48-unit grid.
Entry globalIcon(const QString& name, QSize size, Glyphs::Glyph glyph, qreal inkLeft)
{
    // big is the glyph's square and small the partitions grid's square. inkWidth assumes the
    // glyph's ink is symmetric, running from inkLeft to 48 − inkLeft. The pair, small + gap +
    // inkWidth, is centred across the canvas. The big square is then moved left by its own margin
    // so that its ink starts right after the gap. For 90 by 55 with inkLeft 10: big 51.7, small
    // 27.5, inkWidth 30.2, gap 4.4 and left 14.0. The big box then starts at x 35.1 and its ink at
    // x 45.9.
    return {name, size, [=] {
                QImage image = Faces::canvas(size);
                QPainter p(&image);
                const qreal h = size.height();
                const qreal big = h * 0.94;
                const qreal small = h * 0.5;
                const qreal inkWidth = big * (48 - 2 * inkLeft) / 48;
                const qreal gap = h * 0.08;
                const qreal left = (size.width() - (small + gap + inkWidth)) / 2;
                // The partitions grid sits 5% of the height above the canvas bottom. It is drawn
                // in ink at alpha 200 with 1.2 × the stroke weight. At 27.5 pixels it also gets
                // draw's small-size boost.
                Glyphs::draw(p, Glyphs::Partitions, QRectF(left, h - small - h * 0.05, small, small),
                             alpha(ink(), 200), 1.2);
                Glyphs::draw(p, glyph,
                             QRectF(left + small + gap - big * inkLeft / 48, (h - big) / 2, big, big),
                             ink());
                return image;
            }};
}

// A round status light: a coloured disc with a white glyph.
Entry statusDot(const QString& name, QSize size, const QColor& colour, Glyphs::Glyph glyph)
{
    return {name, size, [=] {
                QImage image = Faces::canvas(size);
                QPainter p(&image);
                p.setRenderHint(QPainter::Antialiasing);
                // On a 50-pixel canvas the disc is 44 across at (3, 3). The halo is 2.5 larger on
                // each side, 49 across, at alpha 70. It is painted first so that the face covers
                // its middle.
                const QRectF disc = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(3, 3, -3, -3);
                p.setPen(Qt::NoPen);
                p.setBrush(alpha(colour, 70));
                p.drawEllipse(disc.adjusted(-2.5, -2.5, 2.5, 2.5));
                Faces::face(p, disc, disc.width() / 2, colour, State::Normal);
                // The glyph is 62% of the disc, 27.3 pixels here. That is below 32, so draw's
                // small-size boost applies on top of weight 1.3.
                const qreal g = disc.width() * 0.62;
                Glyphs::draw(p, glyph,
                             QRectF(disc.center().x() - g / 2, disc.center().y() - g / 2, g, g),
                             ink(), 1.3);
                return image;
            }};
}

// A side-menu button icon: a tile at the top of the canvas (the caption is
// drawn below it by the button) with a glyph in `glyphColour`. An icon that
// informs (the trouble indicator's) shows, while it cannot be pressed, the
// glyph in its colour on the information plate of the list keys that only
// inform, not a dimmed key.
void sideTiles(QVector<Entry>& out, const QString& normal, const QString& down,
               const QString& disabled, QSize size, const QRectF& tileRect, const QColor& base,
               Glyphs::Glyph glyph, const QColor& glyphColour, bool informs = false)
{
    // This lambda is copied into each state's callable. A pressed tile takes accent() in place of
    // base. The information look applies only when informs is set and the state is Disabled; in
    // that case a plate, 1.5 lower, replaces the tile.
    auto draw = [=](State state) {
        QImage image = Faces::canvas(size);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor face = state == State::Down ? accent() : base;
        const bool information = informs && state == State::Disabled;
        if (information)
            Faces::plate(p, tileRect.translated(0, 1.5), tileRect.width() * 0.2);
        else
            Faces::tile(p, tileRect, face, state);
        // The glyph drops 3 units when pressed and 1.5 when disabled. The second case also covers
        // the information plate, which is lowered by the same 1.5.
        const qreal shift = state == State::Down ? 3 : state == State::Disabled ? 1.5 : 0;
        // For the 52-wide tile, g is 31.2, just under draw's 32-pixel boost threshold. The 60-wide
        // emergency tile gives 36, with no boost.
        const qreal g = tileRect.width() * 0.6;
        // The order matters. Information is tested first, so an informing key keeps glyphColour
        // even when disabled. Other disabled keys get dimInk(), pressed keys get ink() on the
        // accent face, and normal keys get glyphColour.
        const QColor colour = information            ? glyphColour
                              : state == State::Disabled ? dimInk()
                              : state == State::Down     ? ink()
                                                         : glyphColour;
        Glyphs::draw(p, glyph,
                     QRectF(tileRect.center().x() - g / 2, tileRect.center().y() - g / 2 + shift, g, g),
                     colour);
        return image;
    };
    out.append({normal, size, [=] { return draw(State::Normal); }});
    if (!down.isEmpty())
        out.append({down, size, [=] { return draw(State::Down); }});
    if (!disabled.isEmpty())
        out.append({disabled, size, [=] { return draw(State::Disabled); }});
}

Entry picture(const QString& name, QSize size, std::function<QImage(QSize)> draw)
{
    // Passes the entry's own size to draw, so the listed size and the drawn size can't disagree.
    return {name, size, [=] { return draw(size); }};
}

} // namespace

QVector<Entry> ImageCatalog::pictures()
{
    // Entries are returned in the order they are appended below.
    QVector<Entry> out;

    // Style-sheet button faces; the slices are those the style sheet and
    // the forms cut them at (left, top, right, bottom).
    keySet(out, "StandardBtn.png", "StandardBtn-down.png", "StandardBtn-Disabled.png", {298, 78},
           QMargins(15, 12, 15, 23), keyBase(), keyDown());
    keySet(out, "SquareBtn.png", "SquareBtn-down.png", "SquareBtn-disabled.png", {80, 80},
           QMargins(18, 12, 12, 19), keyBase(), keyDown());
    keySet(out, "MainPage-NavBtn.png", "MainPage-NavBtn-down.png", {}, {196, 110},
           QMargins(16, 10, 16, 21), keyBase(), keyDown());
    // Green and red faces a little darker than the signal colours, for
    // white captions at 4.5:1.
    keySet(out, "SaveBtn.png", "SaveBtn-down.png", "SaveBtn-disabled.png", {184, 76},
           QMargins(10, 10, 16, 18), darker(ready(), 0.3), darker(ready(), 0.45));
    keySet(out, "CancelBtn.png", "CancelBtn-down.png", "CancelBtn-disabled.png", {184, 76},
           QMargins(16, 10, 16, 21), darker(armed(), 0.15), darker(armed(), 0.35));
    keySet(out, "BackBtn-bypassed.png", "BackBtn-bypassed-down.png", {}, {105, 48},
           QMargins(15, 9, 15, 19), keyBase(), keyDown());
    keySet(out, "GLobalPage_StandardBtn.png", "GLobalPage_StandardBtn down.png",
           "GLobalPage_StandardBtn_disable.png", {220, 96}, QMargins(15, 12, 15, 23), keyBase(),
           keyDown());
    out.append(picture("StandardBtn-InfoOnly.png", {298, 78},
                       [](QSize s) { return Faces::plate(s, QMargins(15, 12, 15, 23)); }));
    // The partition keys of the global home show only the middle of these
    // faces, without their outline: the face itself, down to the bottom of
    // its gradient, stands out at 3:1 from the page, and white icons at 3:1
    // from its top.
    keySet(out, "GlobalPage_Ready_bcgnd.png", {}, {}, {150, 180}, QMargins(16, 10, 16, 21),
           mix(keyBottom(), ready(), 0.8), accent());
    keySet(out, "GlobalPage_Armed_bcgnd.png", {}, {}, {150, 180}, QMargins(16, 10, 16, 21),
           lighter(armed(), 0.12), accent());
    keySet(out, "GlobalPage_Not ready_bgnd.png", {}, {}, {150, 180}, QMargins(16, 10, 16, 21),
           mix(keyBottom(), notReady(), 0.62), accent());
    // Each emergency key's pressed face is its base colour darkened by 0.22.
    keySet(out, "F-Key.png", "F-Key-down.png", {}, {180, 170}, QMargins(16, 10, 16, 21), armed(),
           darker(armed(), 0.22));
    keySet(out, "A-Key.png", "A-Key-down.png", {}, {180, 170}, QMargins(16, 10, 16, 21), medical(),
           darker(medical(), 0.22));
    keySet(out, "P-Key.png", "P-Key-down.png", {}, {180, 170}, QMargins(16, 10, 16, 21), police(),
           darker(police(), 0.22));
    keySet(out, "SoftKey.png", "SoftKey-down.png", "SoftKey-disabled.png", {53, 53},
           QMargins(8, 8, 8, 9), keyBase(), keyDown());
    out.append(picture("TextField_Large.png", {200, 56}, [](QSize s) { return Faces::field(s, false); }));
    out.append(picture("TextField_Large_Focus.png", {200, 56}, [](QSize s) { return Faces::field(s, true); }));

    // Switches and sliders.
    out.append(picture("Slider-Button-On.png", {300, 76}, [](QSize s) { return Faces::optionRow(s, true); }));
    out.append(picture("Slider-Button-Off.png", {300, 76}, [](QSize s) { return Faces::optionRow(s, false); }));
    out.append(picture("switch_on.png", {150, 40}, [](QSize s) { return Faces::toggle(s, true); }));
    out.append(picture("switch_off.png", {150, 40}, [](QSize s) { return Faces::toggle(s, false); }));
    out.append(picture("Slider2.png", {75, 75}, [](QSize s) { return Faces::knob(s); }));
    out.append(icon("Slider-Button-Icon-Armed.png", {40, 48}, Glyphs::LockClosed, 0.9, lighter(armed(), 0.2)));
    out.append(icon("Slider-Button-Icon-Disarmed.png", {40, 48}, Glyphs::LockOpen, 0.9, lighter(ready(), 0.2)));

    // Backgrounds and panels.
    out.append(picture("background.png", {800, 480}, [](QSize s) { return Scenes::screen(s); }));
    out.append(picture("popup-background.png", {289, 286}, [](QSize s) { return Scenes::popup(s, 4); }));
    out.append(picture("KeypadPopup.png", {547, 445}, [](QSize s) { return Scenes::popup(s, 4); }));
    out.append(picture("KeypadPopup-Alarm.png", {547, 445}, [](QSize s) { return Scenes::popup(s, 4, true); }));
    out.append(picture("TroubleBG.png", {508, 300}, [](QSize s) { return Scenes::popup(s, 4); }));
    out.append(picture("Title_Backdrop.png", {549, 76}, [](QSize s) { return Scenes::titleBackdrop(s); }));
    out.append(picture("systemTimeBG.png", {688, 126}, [](QSize s) { return Scenes::band(s); }));
    out.append(picture("UserProg-NoKeypad.png", {330, 300}, [](QSize s) { return Scenes::userPanel(s, false); }));
    out.append(picture("UserProg-WithKeypad.png", {330, 300}, [](QSize s) { return Scenes::userPanel(s, true); }));
    out.append(picture("Varden-logo.png", {77, 16}, [](QSize s) { return Scenes::logo(s); }));
    out.append(picture("target.png", {50, 50}, [](QSize s) { return Scenes::target(s); }));

    // Home pages: arm bar, status badges, wheel.
    out.append(picture("MainPage-ArmBtn.png", {546, 110},
                       [](QSize s) { return Scenes::armBar(s, 481, Scenes::ArmLook::Ready); }));
    out.append(picture("MainPage-ArmBtn-NotReady.png", {546, 110},
                       [](QSize s) { return Scenes::armBar(s, 481, Scenes::ArmLook::NotReady); }));
    out.append(picture("MainPage_DisarmBtn.png", {546, 110},
                       [](QSize s) { return Scenes::armBar(s, 481, Scenes::ArmLook::Armed); }));
    out.append(picture("Status-Disarmed.png", {120, 120}, [](QSize s) { return Scenes::statusBadge(s, false); }));
    out.append(picture("Status-Armed.png", {120, 120}, [](QSize s) { return Scenes::statusBadge(s, true); }));
    out.append(picture("wheel-bg-disarmed.png", {419, 419}, [](QSize s) { return Scenes::wheel(s); }));
    const char* sectors[] = {"n", "ne", "se", "s", "sw", "nw"};
    // The lambda captures i by value, so each entry keeps its own sector. Scenes::wheelSector
    // receives 1 to 6 in the order n, ne, se, s, sw, nw.
    for (int i = 0; i < 6; ++i) {
        out.append(picture(QStringLiteral("wheel-btn-%1.png").arg(sectors[i]), {419, 419},
                           [i](QSize s) { return Scenes::wheelSector(s, i + 1); }));
    }
    out.append(picture("wheel-btn-armed-up.png", {419, 419}, [](QSize s) { return Scenes::wheelCentreDisc(s, true, false); }));
    out.append(picture("wheel-btn-armed-down.png", {419, 419}, [](QSize s) { return Scenes::wheelCentreDisc(s, true, true); }));
    out.append(picture("wheel-btn-info.png", {419, 419}, [](QSize s) { return Scenes::wheelCentrePlate(s); }));
    out.append(picture("wheel-btn-disarmed-down.png", {419, 419}, [](QSize s) { return Scenes::wheelCentreDisc(s, false, true); }));

    // Side menu.
    const QRectF tile(2.5, 2, 52, 52);
    sideTiles(out, "Sidebar_Trouble.png", "Sidebar_trouble-down.png", "Sidebar_Trouble_disabled.png",
              {57, 72}, tile, keyBase(), Glyphs::Warning, notReady(), true);
    sideTiles(out, "Sidebar_Alarm.png", "Sidebar_Alarm-down.png", "Sidebar_Alarm_disabled.png",
              {57, 72}, tile, keyBase(), Glyphs::BellRinging, lighter(armed(), 0.2), true);
    sideTiles(out, "Sidebar_Outputs.png", "Sidebar_Outputs-down.png", "Sidebar_Outputs_disabled.png",
              {57, 72}, tile, keyBase(), Glyphs::Output, ink());
    sideTiles(out, "Sidebar_Settings.png", "Sidebar_Settings-down.png", "Sidebar_Settings_disabled.png",
              {57, 72}, tile, keyBase(), Glyphs::Gear, ink());
    // The emergency tile is larger: 60 by 58 at (6, 2), centred across its 72-wide canvas, on the
    // armed colour.
    sideTiles(out, "Sidebar_Emergency.png", "Sidebar_Emergency-down.png", "Sidebar_Emergency_disabled.png",
              {72, 76}, QRectF(6, 2, 60, 58), armed(), Glyphs::Beacon, ink());
    // The empty down name gives this key no pressed image. Its disabled image shows the
    // information plate.
    sideTiles(out, "Osprey_BannerMsg.png", {}, "Osprey_BannerMsg_disabled.png", {57, 72}, tile, keyBase(),
              Glyphs::Message, lighter(accent(), 0.3), true);
    out.append(picture("Osprey_BannerClear_Bg_PushState.png", {80, 80}, [](QSize s) {
        QImage image = Faces::canvas(s);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // The round key fills the whole 80-pixel canvas. The glyph's 40-pixel square spans x 20 to
        // 60, so it is centred across and sits 2 pixels above the vertical centre.
        Faces::roundKey(p, QRectF(QPointF(0, 0), QSizeF(s)), keyBase(), State::Normal);
        Glyphs::draw(p, Glyphs::MessageClear, QRectF(20, 18, 40, 40), ink());
        return image;
    }));

    // Navigation icons (home function buttons and menus).
    const QSize nav(90, 55);
    out.append(icon("Icon_StayArm.png", nav, Glyphs::HouseStay));
    out.append(icon("Icon_AwayArm.png", nav, Glyphs::HouseAway));
    out.append(icon("Icon_NoEntryArm.png", nav, Glyphs::HouseNoEntry));
    out.append(icon("Icon_NightArm.png", nav, Glyphs::Night));
    out.append(icon("Icon_DoorChime_Enabled.png", nav, Glyphs::BellRinging));
    out.append(icon("Icon_DoorChime_Disabled.png", nav, Glyphs::BellOff, 0.94, dimInk()));
    out.append(icon("Icon_QuickExit.png", nav, Glyphs::QuickExit));
    out.append(icon("Icon_VirtualKeypad.png", nav, Glyphs::Keypad));
    out.append(icon("Icon_ZoneStatus.png", nav, Glyphs::FloorPlan));
    out.append(icon("Icon_PartitionStatus.png", nav, Glyphs::Partitions, 0.85));
    out.append(icon("Icon_Photos.png", nav, Glyphs::Photo));
    out.append(icon("System-Test-Logo.png", nav, Glyphs::Checklist));
    // The house's roof spans x 4 to 44, so its ink starts at 4; the locks are given 10.
    out.append(globalIcon("Icon_GlobalStay.png", nav, Glyphs::HouseStay, 4));
    out.append(globalIcon("Icon_GlobalArm.png", nav, Glyphs::LockClosed, 10));
    out.append(globalIcon("Icon_GlobalDisarm.png", nav, Glyphs::LockOpen, 10));
    out.append(globalIcon("GLobalPage_Icon_GlobalArm.png", {70, 55}, Glyphs::LockClosed, 10));
    out.append(globalIcon("GlobalPage_Icon_GlobalDisarm.png", {70, 55}, Glyphs::LockOpen, 10));
    out.append(statusDot("zoneStatus-Alarm.png", {50, 50}, armed(), Glyphs::Exclamation));
    out.append(statusDot("zoneStatus-Open.png", {50, 50}, notReady(), Glyphs::DoorOpen));
    out.append(statusDot("zoneStatus-OK.png", {50, 50}, ready(), Glyphs::Check));

    // Partition buttons of the global home page.
    const QSize part(96, 96);
    // These 96-pixel partition icons use 0.78 or 0.82 of the canvas, giving glyph squares of about
    // 75 and 79 pixels.
    out.append(icon("GlobalPage_Icon_Exit-Delay.png", part, Glyphs::ClockOut, 0.78));
    out.append(icon("GlobalPage_Icon_Entry-Delay.png", part, Glyphs::ClockIn, 0.78));
    out.append(icon("GlobalPage_Status_Armed.png", part, Glyphs::LockClosed, 0.78));
    out.append(icon("GlobalPage_Status-Disarmed.png", part, Glyphs::LockOpen, 0.78));
    out.append(icon("GLobalPage_icon_Not_ready.png", part, Glyphs::DoorOpen, 0.78));
    out.append(icon("GlobalPage_Alarm_A.png", part, Glyphs::BellRinging, 0.82));
    out.append(icon("GlobalPage_Alarm_B.png", part, Glyphs::Bell, 0.82, alpha(ink(), 150)));

    // Emergency keys, at the icon sizes their buttons ask for.
    out.append(stretchedIcon("Icon_Fire.png", {38, 60}, Glyphs::Flame, QMarginsF(1, 2, 1, 2)));
    out.append(icon("Icon_medical.png", {47, 47}, Glyphs::Cross, 0.96));
    out.append(stretchedIcon("Icon_Police.png", {47, 53}, Glyphs::Badge, QMarginsF(1, 1, 1, 1)));

    // Small icons of buttons and labels.
    out.append(icon("Icon_Locked.png", {44, 54}, Glyphs::LockClosed, 1.0));
    out.append(icon("Icon_Unlocked.png", {44, 54}, Glyphs::LockOpen, 1.0));
    out.append(stretchedIcon("Icon_Checkmark.png", {34, 25}, Glyphs::Check, QMarginsF(-4, -6, -4, -6)));
    out.append(icon("Icon_X.png", {34, 25}, Glyphs::Close, 1.3));
    out.append(icon("Icon_Tagmark.png", {34, 34}, Glyphs::Tag));
    out.append(stretchedIcon("Icon_Back.png", {30, 24}, Glyphs::Back));
    out.append(arrowIcon("Icon_Up.png", {23, 28}, Glyphs::Up));
    out.append(arrowIcon("Icon_Down.png", {23, 28}, Glyphs::Down));
    out.append(arrowIcon("Icon_Left.png", {27, 23}, Glyphs::Left));
    out.append(arrowIcon("Icon_Right.png", {27, 23}, Glyphs::Right));
    return out;
}

QString ImageCatalog::animationName()
{
    return QStringLiteral("animated.gif");
}

QSize ImageCatalog::animationSize()
{
    return {136, 136};
}

int ImageCatalog::animationFrames()
{
    return 16;
}

QByteArray ImageCatalog::animation()
{
    // The size and frame count are read through the two functions above, so the values callers are
    // given match what is rendered.
    return BusyAnimation::gif(animationSize(), animationFrames(), 5);
}

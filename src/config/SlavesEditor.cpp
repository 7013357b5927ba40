/*
 * Edits the slave records of ConfigImage through per-row type, address, frame and baud choices,
 * and keeps the add buttons' enabled state. Type positions map to controller codes through
 * kSlaveTypeCodes. showSlaves and applySlaves move the records to and from the rows, while
 * addSlaveDevice, removeLastSlave and updateAddButtons change the rows and buttons_ and recompute
 * each row's flags in state_. stateChanged tells a widget to redraw, and frameChanged and
 * baudChanged keep one line setting across all rows.
 */
#include "SlavesEditor.h"

#include "GeneralTexts.h"
#include "base/NumericConversions.h"

#include <algorithm>

namespace vextor {

namespace t = general_texts;

namespace {

constexpr std::array<uint8_t, 8> kSlaveTypeCodes = {2, 3, 9, 34, 32, 65, 67, 69};
constexpr int kLintra = 2;
constexpr int kVardex = 5, kToshiba = 6, kDanfoss = 7;
constexpr int kOtherMakeSlots = 4;
constexpr int kDefaultFrame = 0; // "10 бит/1 стоп"
constexpr int kDefaultBaud = 1;  // "9600"
constexpr int kDefaultSlaveAddress = 0;

} // namespace

// Index 3 gives code 34; a negative index, or one past the eight codes, gives kEmptySlaveType.
uint8_t slaveTypeCode(int index) {
    return index >= 0 && index < static_cast<int>(kSlaveTypeCodes.size()) ? kSlaveTypeCodes[index]
                                                                          : kEmptySlaveType;
}

// The inverse lookup: code 34 gives 3, and a code not in the table gives kSlaveTypeNone.
int slaveTypeIndex(uint8_t code) {
    for (size_t i = 0; i < kSlaveTypeCodes.size(); ++i)
        if (kSlaveTypeCodes[i] == code)
            return static_cast<int>(i);
    return kSlaveTypeNone;
}

SlavesEditor::SlavesEditor(ConfigImage& image, std::array<SlaveRowControls, kSlaveCount> rows)
    : image_(image), c_(rows) {
    // All add buttons start enabled; afterwards only the Lintra rule in updateAddButtons and
    // removeLastSlave with no typed row switch any back on.
    buttons_.fill(true);
}

int SlavesEditor::typeOf(int row) const {
    const int index = c_[row].type->currentIndex();
    // A choice with nothing selected (-1) counts as no type.
    return index < 0 ? kSlaveTypeNone : index;
}

void SlavesEditor::enableRow(int row) {
    const int type = typeOf(row);
    SlaveRowState& s = state_[row];
    // A typed row gets its address and type enabled; frame and baud are enabled only for types
    // that isOtherMake accepts.
    s.addressEnabled = s.typeEnabled = type != kSlaveTypeNone;
    s.settingsEnabled = isOtherMake(type);
}

void SlavesEditor::notify() {
    if (stateChanged)
        stateChanged();
}

void SlavesEditor::showSlaves() {
    for (int i = 0; i < kSlaveCount; ++i) {
        const SlaveRecord& r = image_.Slaves[i];
        c_[i].address->setText(QString::number(r.Address));
        c_[i].type->setCurrentIndex(slaveTypeIndex(r.Type));
        // Options holds the frame in bits 4-5 and the baud in bits 0-1, so 0x21 shows frame 2 and
        // baud 1.
        c_[i].frame->setCurrentIndex((r.Options >> 4) & 3);
        c_[i].baud->setCurrentIndex(r.Options & 3);
        enableRow(i);
    }
    notify();
}

void SlavesEditor::applySlaves() {
    for (int i = 0; i < kSlaveCount; ++i) {
        SlaveRecord& r = image_.Slaves[i];
        const int type = typeOf(i);
        if (type == kSlaveTypeNone) {
            // An untyped row is reset to address 0, on screen and in the image, without
            // validation.
            c_[i].address->setText(QString::number(kDefaultSlaveAddress));
            r.Address = kDefaultSlaveAddress;
        } else {
            const long long address =
                checkInteger(*c_[i].address, t::kSlaveAddressMin, t::kSlaveAddressMax, r.Address);
            // A slot whose address was not taken keeps all three bytes: a type without its address
            // would have the controller poll address 0.
            if (valueErrorShown())
                continue;
            r.Address = static_cast<uint8_t>(address);
        }
        r.Type = slaveTypeCode(type);
        // Negative choices count as item 0; Options is rebuilt whole, so baud 1 and frame 2 give 1
        // + 32 = 33 (0x21), the byte showSlaves splits, and every other bit is cleared.
        const int baud = std::max(c_[i].baud->currentIndex(), 0);
        const int frame = std::max(c_[i].frame->currentIndex(), 0);
        r.Options = static_cast<uint8_t>(baud + 16 * frame);
    }
}

void SlavesEditor::addSlaveDevice(int index) {
    if (index < 0 || index >= kSlaveButtonCount)
        return;
    if (isOwnMake(index)) {
        // An own make switches off the kVardex..kDanfoss buttons, and the Lintra button too once a
        // Lintra is added.
        for (int b = kVardex; b <= kDanfoss; ++b)
            buttons_[b] = false;
        if (index == kLintra)
            buttons_[kLintra] = false;
    } else {
        // Any other make switches off every button but its own.
        for (int b = 0; b < kSlaveButtonCount; ++b)
            if (b != index)
                buttons_[b] = false;
    }
    // Other makes may use only the first four rows; the first empty row gets the type, one row per
    // call, and with no empty row only the buttons change.
    const int slotCount = isOtherMake(index) ? kOtherMakeSlots : kSlaveCount;
    for (int i = 0; i < slotCount; ++i) {
        if (typeOf(i) != kSlaveTypeNone)
            continue;
        c_[i].type->setCurrentIndex(index);
        c_[i].address->setText(QString::number(kDefaultSlaveAddress));
        if (isOwnMake(index)) {
            // Own makes get the default frame and baud; other makes keep the row's choices.
            c_[i].frame->setCurrentIndex(kDefaultFrame);
            c_[i].baud->setCurrentIndex(kDefaultBaud);
        }
        enableRow(i);
        break;
    }
    notify();
}

void SlavesEditor::removeLastSlave() {
    // Clears the highest-numbered typed row, then updateAddButtons recomputes the buttons and
    // notifies.
    for (int i = kSlaveCount - 1; i >= 0; --i) {
        if (typeOf(i) == kSlaveTypeNone)
            continue;
        c_[i].address->setText(QString::number(kDefaultSlaveAddress));
        c_[i].type->setCurrentIndex(kSlaveTypeNone);
        c_[i].frame->setCurrentIndex(kDefaultFrame);
        c_[i].baud->setCurrentIndex(kDefaultBaud);
        enableRow(i);
        updateAddButtons();
        return;
    }
    // Reached only when no row has a type: every add button is enabled again.
    buttons_.fill(true);
    notify();
}

void SlavesEditor::updateAddButtons() {
    bool own = false, lintra = false, other = false, vardex = false, toshiba = false, danfoss = false;
    for (int i = 0; i < kSlaveCount; ++i) {
        const int type = typeOf(i);
        own = own || isOwnMake(type);
        other = other || isOtherMake(type);
        lintra = lintra || type == kLintra;
        vardex = vardex || type == kVardex;
        toshiba = toshiba || type == kToshiba;
        danfoss = danfoss || type == kDanfoss;
        // Empty rows also get their address text reset to 0 during the scan.
        if (type == kSlaveTypeNone)
            c_[i].address->setText(QString::number(kDefaultSlaveAddress));
    }
    // Rules: any own make blocks kVardex..kDanfoss, any other make blocks buttons 0..4, and each
    // of those three blocks the other two.
    if (own)
        buttons_[kVardex] = buttons_[kToshiba] = buttons_[kDanfoss] = false;
    // Lintra may be added again exactly when no row holds it; this is the only line here that can
    // switch a button back on.
    buttons_[kLintra] = !lintra;
    if (other)
        for (int b = 0; b <= 4; ++b)
            buttons_[b] = false;
    if (vardex)
        buttons_[kToshiba] = buttons_[kDanfoss] = false;
    if (toshiba)
        buttons_[kVardex] = buttons_[kDanfoss] = false;
    if (danfoss)
        buttons_[kVardex] = buttons_[kToshiba] = false;
    notify();
}

void SlavesEditor::frameChanged(int row) {
    if (row < 0 || row >= kSlaveCount)
        return;
    const int item = c_[row].frame->currentIndex();
    // The chosen frame is copied to every row, the source row included, so all slaves share one
    // frame; baudChanged does the same for the baud.
    for (auto& r : c_)
        r.frame->setCurrentIndex(item);
}

void SlavesEditor::baudChanged(int row) {
    if (row < 0 || row >= kSlaveCount)
        return;
    const int item = c_[row].baud->currentIndex();
    for (auto& r : c_)
        r.baud->setCurrentIndex(item);
}

} // namespace vextor

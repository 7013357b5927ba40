/*
 * Builds a simulated line of virtual controllers inside the process and serves it over a
 * pseudo-terminal. Each controller gets its configuration image copied into a fixed-size buffer,
 * is optionally switched to Modbus, and starts with the host's local time and a steady millisecond
 * clock. start() opens the pseudo-terminal and serves the line on a separate thread until stop()
 * sets the atomic flag and joins that thread. memory() copies bytes out of a controller, checking
 * the range first.
 */
#include "VirtualLine.h"

#include "PtyTransport.h"
#include "SimLine.h"
#include "link/ControllerMemory.h"

#include <QDateTime>
#include <algorithm>
#include <chrono>

namespace vextor {

namespace {

int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

sim::DeviceDateTime nowOnDevice() {
    const QDateTime now = QDateTime::currentDateTime();
    return {now.date().year(), now.date().month(),  now.date().day(),
            now.time().hour(), now.time().minute(), now.time().second()};
}

} // namespace

sim::ControllerSettings virtualVextor(uint8_t zarnetAddress, uint8_t modbusAddress) {
    sim::ControllerSettings s;
    s.address = zarnetAddress;
    s.modbusAddress = modbusAddress;
    // Seeding by address gives each controller on one line its own seed.
    s.seed = zarnetAddress;
    return s;
}

VirtualLine::VirtualLine()
    : line_(std::make_unique<sim::SimLine>()), pty_(std::make_unique<sim::PtyTransport>()) {}

// Joining here, before the members are destroyed, keeps line_ and pty_ alive for as long as the
// thread uses them.
VirtualLine::~VirtualLine() {
    stop();
}

bool VirtualLine::addController(const sim::ControllerSettings& settings, bool modbusMode,
                                std::span<const uint8_t> image) {
    sim::Bytes bytes(sim::kImageSize, 0);
    // A longer image is cut to kImageSize, and a shorter one leaves the remaining bytes at 0.
    std::copy_n(image.begin(), std::min<size_t>(image.size(), sim::kImageSize), bytes.begin());
    if (modbusMode)
        bytes[kProtocolSelectorAddress - sim::kImageFirst] = kSwitchToModbus;
    return line_->addController(
        std::make_unique<sim::SimController>(settings, bytes, nowOnDevice(), steadyMs()));
}

std::vector<uint8_t> VirtualLine::memory(uint8_t zarnetAddress, uint32_t first, uint32_t count) const {
    const sim::SimController* c = line_->controller(zarnetAddress);
    // Checking first first keeps size - first from wrapping, and comparing count against the
    // remainder avoids first + count overflowing; first equal to size with count 0 gives an empty
    // copy.
    if (!c || first > c->memory().size() || count > c->memory().size() - first)
        return {};
    return {c->memory().begin() + first, c->memory().begin() + first + count};
}

bool VirtualLine::start(QString& error) {
    std::string why;
    if (!pty_->open(why)) {
        error = QString::fromStdString(why);
        return false;
    }
    stop_ = false;
    // A baud of 0 makes the line answer at once; stop_ is cleared before the thread starts so that
    // a restart after stop() serves again.
    thread_ = std::thread([this] { pty_->serve(*line_, 0, stop_, steadyMs); });
    return true;
}

void VirtualLine::stop() {
    stop_ = true;
    // The joinable check lets stop() run without a started thread, or a second time.
    if (thread_.joinable())
        thread_.join();
}

QString VirtualLine::portPath() const {
    return QString::fromStdString(pty_->slavePath());
}

} // namespace vextor

/*
 * Holds the link settings windows' captions, labels and prompts as inline QString constants, with
 * two of them taken from the line control texts. lowLatencyLine turns the low-latency state of
 * both ports into one line of text. Being inline, each constant has a single definition shared by
 * every file that includes it.
 */
#pragma once
// The link settings windows' own texts, byte for byte as the user sees them.
#include "base/texts.h"
#include "link/SerialPort.h"
#include "link/ui/texts.h"

#include <QString>

namespace vextor::link_settings_texts {

// The caption of the questions and messages: the program's title.
inline const QString kCaption = QString::fromUtf8(base_texts::kProgramTitle);
using line_control_texts::kParity;
using line_control_texts::kSpeed;

inline const QString kLinkWindow = QStringLiteral("Связь");
inline const QString kLinkWithHead = QStringLiteral("Cвязь с "); // the first letter is a Latin C
inline const QString kSlaveLineName = QStringLiteral("Линией Ведомых");
inline const QString kCom = QStringLiteral("COM");
inline const QString kPortPage = QStringLiteral("СОМ порт"); // Cyrillic С, О, М
inline const QString kProtocolPage = QStringLiteral("Протокол");
inline const QString kConnectedVia = QStringLiteral("Соединение через:");
inline const QString kChangeChoice = QStringLiteral("Изменить выбор");
inline const QString kMore = QStringLiteral("Дополнительно");
inline const QString kProtocolGroup = QStringLiteral("Выбор протокола связи");
inline const QString kZarnet = QStringLiteral("Zarnet");
inline const QString kModbus = QStringLiteral("ModBus");
// The two spaces between the words belong to the text and are kept as the user sees it.
inline const QString kZarnetAddress = QStringLiteral("Адрес  Zarnet:");
inline const QString kChangeZarnetGroup = QStringLiteral("Изменить адрес Zarnet");
inline const QString kOtherAddress = QStringLiteral("Другой Адрес");
inline const QString kAddress127 = QStringLiteral("Адрес 127");
inline const QString kModbusAddress = QStringLiteral("Адрес ModBus:");
inline const QString kChangeModbusAddress = QStringLiteral("Изменить адрес ModBus");
// The leading and trailing spaces are part of the caption.
inline const QString kProtocolSetup = QStringLiteral(" Настройка протокола ");
inline const QString kClose = QStringLiteral("Закрыть");
inline const QString kDevicePath = QStringLiteral("Устройство:");
inline const QString kBindDevice = QStringLiteral("Назначить");
// The two leading spaces are part of the text, as are those of the next message.
inline const QString kDeviceMissing = QStringLiteral("  (такого устройства сейчас нет)");
inline const QString kBindNotSaved = QStringLiteral("  (не сохранено: файл настроек недоступен для записи)");
// The range in this prompt is only text; the check in changePort uses kMinPortNumber and
// kMaxPortNumber, so both must change together. The same holds for the Zarnet and ModBus prompts
// below.
inline const QString kPortPrompt = QStringLiteral("Введите номер СОМ порта (1...99)"); // Cyrillic С, О, М
inline const QString kAskZarnet = QStringLiteral("Вы хотите изменить адрес Zarnet?");
inline const QString kZarnetPrompt = QStringLiteral("Введите новый адрес Zarnet (1...126)");
inline const QString kAskModbus = QStringLiteral("Вы хотите изменить адрес ModBus?");
inline const QString kModbusPrompt = QStringLiteral("Введите новый адрес ModBus (1...247)");
inline const QString kExtraWindow = QStringLiteral("Связь. Дополнительно.");
inline const QString kLinkErrors = QStringLiteral("Ошибки связи");
// Opens the traffic window: the frames on the line.
inline const QString kTraffic = QStringLiteral("Обмен");
// These three row names are kept as they stand, not translated.
inline const QString kRowInterval = QStringLiteral("R_TOInterval");
inline const QString kRowConstant = QStringLiteral("R_TOConstant");
inline const QString kRowMultiplier = QStringLiteral("R_TOMultiplier");
inline const QString kLowLatency = QStringLiteral("Низкая задержка");

// Each port's low-latency mode, as "Связь. Дополнительно." shows it.
inline QString lowLatencyLine(LowLatency zarnet, LowLatency modbus) {
    // Unknown breaks out of the switch to the text after it, and so does any value outside the
    // enum, so every path returns a string.
    const auto state = [](LowLatency l) {
        switch (l) {
        case LowLatency::On:
            return QStringLiteral("включена");
        case LowLatency::Unsupported:
            return QStringLiteral("драйвер не поддерживает");
        case LowLatency::Unknown:
            break;
        }
        return QStringLiteral("порт ещё не открывался");
    };
    // For example, On for Zarnet and Unsupported for ModBus give "Zarnet: включена; ModBus:
    // драйвер не поддерживает".
    return QStringLiteral("Zarnet: %1; ModBus: %2").arg(state(zarnet), state(modbus));
}

} // namespace vextor::link_settings_texts

#pragma once
// The device link's own texts.
#include <array>

namespace vextor::link_texts {

// The Modbus line's frame in words, by the frame index of the line byte (mbFrameIndex).
inline constexpr std::array<const char*, 4> kModbusFrames = {"10 бит/1 стоп", "11 бит/2 стоп",
                                                             "11 бит/нечет/1 стоп", "11 бит/чет/1 стоп"};

inline constexpr const char* kTransitNoAck1 = "нет raOk 1";
inline constexpr const char* kTransitNoAck2 = "нет raOk 2";
inline constexpr const char* kTransitNoData = "данные не получены";
inline constexpr const char* kTransitNoAck3 = "нет raOk 3";

// The traffic window's table: its columns, the two directions and what became of a reply.
inline constexpr std::array<const char*, 5> kFrameColumns = {"Время, мс", "Направление", "Байты", "Команда",
                                                             "Результат"};
inline constexpr const char* kFrameSent = "передача";
inline constexpr const char* kFrameReceived = "приём";
inline constexpr const char* kVerdictGood = "норма";
inline constexpr const char* kVerdictBadCrc = "ошибка CRC";
inline constexpr const char* kVerdictWrongAddress = "чужой адрес";
inline constexpr const char* kVerdictShort = "короткий";
inline constexpr const char* kVerdictBadLength = "неверная длина";
inline constexpr const char* kVerdictNoReply = "нет ответа";
inline constexpr const char* kVerdictExtra = "лишний кадр";
// Why exchanges failed when the line itself explains it. %1: ms from the request to the late reply.
inline constexpr const char* kLateReply = "ответ приходит после тайм-аута: задержка перед ответом %1 мс";
inline constexpr const char* kOtherMaster = "на линии другой ведущий?";
inline constexpr const char* kVerdictScrambled = ", зашифрован";

} // namespace vextor::link_texts

#pragma once
// The texts of the floor: the program's title, which every layer above shows, and the messages of
// the number checks and the whole-number input box.
namespace vextor::base_texts {

// The main window's title and the caption of the program's questions and messages.
inline constexpr const char* kProgramTitle = "Конфигуратор Vextor";

inline constexpr const char* kFormatError = "Ошибка формата данных!";
inline constexpr const char* kRangeBefore = "Значение ";
inline constexpr const char* kRangeAfter = " вне допустимого диапазона!";

// The whole-number input box.
inline constexpr const char* kOutOfRange = "     Значение вне диапазона     ";
inline constexpr const char* kInputError = "     Ошибка ввода     ";

} // namespace vextor::base_texts

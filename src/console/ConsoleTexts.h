#pragma once

// The direct-command console's own texts (UTF-8; the console hands them on in code page 1250).

// The prompt at the start of the console's last line.
inline constexpr char CommandPrompt = '?';
inline constexpr char RecordingPrompt = '>';

// A procedure was learned: the text, a space and the name in double quotation marks.
inline constexpr const char* LearnedTitle = "Tolmo zapamiętał";
inline constexpr const char* LearnedText = "Nauczyłem się jak zrobić";
// A recorded procedure had an error: "Polecenia", the name in quotation marks, "zawierają błąd.".
inline constexpr const char* NotLearnedTitle = "Tolmo nie zapamiętał";
inline constexpr const char* NotLearnedTextBefore = "Polecenia";
inline constexpr const char* NotLearnedTextAfter = "zawierają błąd.";
// The typed line did not build: the text followed by the whole program text that was built.
inline constexpr const char* NotUnderstoodTitle = "Tolmo nie rozumie!";
inline constexpr const char* NotUnderstoodText = "Nie znam takiego polecenia: ";
// Something escaped from starting or running the command; shown without a title.
inline constexpr const char* TooManyCommandsText = "Zbyt duża liczba poleceń!";

// How long the console's balloons stay, in milliseconds.
inline constexpr int DirectBalloonMilliseconds = 5000;

// The procedure list and its window.
inline constexpr const char* WikiCaption = "Tolmo Wiki";
inline constexpr const char* ShowAllCaption = "Pokaż wszystkie";
inline constexpr const char* WikiCloseCaption = "Zamknij";

#pragma once
// Numbers of the catalogue messages the screens and the shell use for what the user can act on:
// files that cannot be read or written, a second start of the program, the picture choosers.

namespace brisavent::msg {

// A file chosen for import is no exchange file of this program at all.
constexpr int FileNotExchange = 702;
// "$1": the file's name. It begins like an exchange file but cannot be read to its end.
constexpr int FileDamaged = 703;
constexpr int FileMissing = 704;
// It exists but may not be opened (permissions, a folder).
constexpr int FileNotReadable = 705;
// It was written by a newer program.
constexpr int FileTooNew = 706;
constexpr int FileNotWritten = 707;
// "$1": the project's name. Its stored content cannot be read.
constexpr int ProjectContentDamaged = 708;
// A second start on the same data folder: shown by the running program, which came forward.
constexpr int StartedAgain = 709;
// Titles of the picture choosers: what is accepted and that larger pictures are made smaller.
constexpr int ChooseClientLogo = 710;
constexpr int ChooseOwnerLogo = 711;
constexpr int ChooseProjectPicture = 712;
// "$1": the file's name. A chosen picture that is neither PNG nor JPEG.
constexpr int NotAPicture = 713;
// Said by a second start on the same data folder, which then ends.
constexpr int AlreadyRunning = 714;

} // namespace brisavent::msg

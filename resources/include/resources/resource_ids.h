// Numbers of the program's resources, controls and commands. They are the
// names the templates give the controls: the dialog builder makes each number
// the widget's object name.
#pragma once

namespace quillmar::res {

// Templates, strings, images and the menu.
inline constexpr int kAboutBoxTemplate = 100;
inline constexpr int kAboutBoxString = 101;  // "&About quillmar..."
inline constexpr int kMainDialogTemplate = 102;
inline constexpr int kProgramIcon = 128;
inline constexpr int kBannerBitmap = 131;
inline constexpr int kMainMenu = 132;
inline constexpr int kErrMessageTemplate = 133;

// Label, picture and note controls that nothing refers to.
inline constexpr int kStatic = -1;

// Standard dialog buttons.
inline constexpr int kOk = 1;

// Main dialog controls.
inline constexpr int kChangeoverButton = 1000;
inline constexpr int kCardList = 1001;
inline constexpr int kConfigurableButton = 1002;
inline constexpr int kExportListButton = 1004;
inline constexpr int kAddButton = 1006;
inline constexpr int kDeleteButton = 1007;
inline constexpr int kCardNumberEdit = 1008;
inline constexpr int kSameAsEdit = 1009;
inline constexpr int kBandwidthEdit = 1010;
inline constexpr int kDcVoltageEdit = 1011;
inline constexpr int kAcVoltageEdit = 1012;
inline constexpr int kDcCarryCurrentEdit = 1013;
inline constexpr int kAcCarryCurrentEdit = 1014;
inline constexpr int kDcSwitchCurrentEdit = 1015;
inline constexpr int kAcSwitchCurrentEdit = 1016;
inline constexpr int kDcCarryPowerEdit = 1017;
inline constexpr int kAcCarryPowerEdit = 1018;
inline constexpr int kDcSwitchPowerEdit = 1019;
inline constexpr int kAcSwitchPowerEdit = 1020;
inline constexpr int kImpedanceEdit = 1021;
inline constexpr int kSettlingTimeEdit = 1022;
inline constexpr int kWireModeEdit = 1024;
inline constexpr int kConfigurationEdit = 1026;
inline constexpr int kStatusField = 1032;
inline constexpr int kChannelList = 1033;
inline constexpr int kChangeoverEdit = 1034;
inline constexpr int kConfigurableEdit = 1035;
inline constexpr int kOverrideCheckEdit = 1036;

// The About box's second line, which the program fills with its build.
inline constexpr int kAboutBuildText = 1100;

// Error message dialog.
inline constexpr int kErrMessageEdit = 1008;

// System-menu command that opens the About box (its low four bits are free
// for the system's own use).
inline constexpr int kAboutBoxCommand = 0x0010;
// The bits of a system-menu command that name it: the system uses the low four.
inline constexpr int kSystemCommandMask = 0xFFF0;

// Menu commands.
inline constexpr int kExitCommand = 32775;
inline constexpr int kLoadIniCommand = 32783;
inline constexpr int kLoadCsvCommand = 32784;
inline constexpr int kSaveIniCommand = 32785;
inline constexpr int kSaveCsvCommand = 32786;
inline constexpr int kToggleEditingCommand = 32789;

// The one timer: the start-up load.
inline constexpr int kStartupTimer = 1000;
inline constexpr int kStartupTimerMs = 100;

}  // namespace quillmar::res

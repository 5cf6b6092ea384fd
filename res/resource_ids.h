#pragma once
// The numbers the program's resources are addressed by.

namespace res {

// The dialog templates there are: a number outside them cannot be asked for.
enum DialogId : int { IDD_ABOUTBOX = 100, IDD_MAIN_PANEL = 102 };

inline constexpr int IDS_ABOUTBOX = 101;
inline constexpr int IDR_MAINFRAME = 128;

// System-menu command of the About box; the low four bits stay clear, as
// system commands need.
inline constexpr unsigned IDM_ABOUTBOX = 0x0010;

inline constexpr int IDOK = 1;
inline constexpr int IDC_MAKE_E0_HIGH = 1000;
inline constexpr int IDC_MAKE_E0_LOW = 1001;
inline constexpr int IDC_READ_A0 = 1002;
inline constexpr int IDC_A0_VALUE = 1004;
inline constexpr int IDC_GET_BOARD_ID = 1024;
inline constexpr int IDC_BOARD_ID = 1025;
inline constexpr int IDC_SETUP_AD = 1026;
inline constexpr int IDC_READ_AD_CH5 = 1027;
inline constexpr int IDC_AD_CH5 = 1028;
inline constexpr int IDC_SETUP_DIGITAL = 1029;
inline constexpr int IDC_CONVERT_A0 = 1030;
inline constexpr int IDC_READ_TEMP = 1031;
inline constexpr int IDC_TEMPERATURE = 1032;
inline constexpr int IDC_CONVERT_A0_VALUE = 1033;
inline constexpr int IDC_WRITE_DEFAULT_EE_DATA = 1041;

}  // namespace res

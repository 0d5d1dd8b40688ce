// Every key the program looks up in the text resource file, in one place:
// code takes its keys from here, and the resource file test checks each
// one against the shipped KP5730.OVL. Add a key here when code starts to
// use it.
#pragma once

// What a section holds, for the checks the resource file test makes.
enum class KeyForm {
  message,    // one line for the message line
  question,   // up to three lines for the yes/no box
  box,        // lines for a text box
  help,       // F1 help for a column kind (a text box)
  menu,       // at-sign fields of line 0, one per menu row
  menu_lines, // one line per menu row
  shortcuts,  // line 0: one character per menu row
  choices,    // line 0: two display texts, line 1: two choice texts
  list,       // at-sign fields of line 0
  heading,    // line 0: at-sign fields, one per heading row
  keyhelp,    // up to three lines of a key-help panel
  colours,    // five lines: two remap tables, three palettes
  value,      // a parameter: number, name, character set, tones ...
  console,    // lines the command-line mode writes to standard output or error
};

struct ResourceKey {
  const char* key;
  KeyForm form;
};

namespace keys {
// Start-up, settings, panels.
inline constexpr char clone_memory[] = "clmem";
inline constexpr char refresh_delay[] = "BcachD";
inline constexpr char min_display[] = "Bmindsp";
// Said after the display check's fixed text: sizes needed and found.
inline constexpr char display_size[] = "e_small";
inline constexpr char cursor_shapes[] = "Bcursor";
inline constexpr char initial_image[] = "Bfini";
inline constexpr char scheme_names[] = "m_selcol";
inline constexpr char colour_prefix[] = "Bcol";   // and one digit
inline constexpr char opening[] = "opening";
inline constexpr char opening_params[] = "opn";
inline constexpr char version[] = "version";
inline constexpr char keyhelp_format[] = "KM%03d";
inline constexpr char heading_format[] = "T%03d";
inline constexpr char no_window[] = "e_nw";
inline constexpr char mode_labels[] = "Scomm0";
// The channel panes' column headings, whose first fields name the fields.
inline constexpr char heading_frequency[] = "T001";
inline constexpr char heading_name[] = "T002";
inline constexpr char heading_inhibit[] = "T003";
inline constexpr char heading_skip[] = "T004";
// The image comparison: words (default frequency, other bytes, blank,
// bytes, from), then the list's column headings for a comparison and
// for a read-back after a write.
inline constexpr char diff_words[] = "Sdiff";
// Character sets and devices.
inline constexpr char name_chars[] = "Dchr";
inline constexpr char file_chars[] = "DchrF";
inline constexpr char printer[] = "Dprn";
// Radio link.
inline constexpr char driver_port[] = "comset";
inline constexpr char tones_ok[] = "tbepclo";
inline constexpr char tones_failed[] = "tbepclx";
inline constexpr char band_edges[] = "tedge";
// The clone driver link: messages, alerts, wait windows, questions.
inline constexpr char link_wait[] = "Rwait";
inline constexpr char link_failed[] = "Rcerr";
inline constexpr char link_stopped[] = "Rcerr1";
inline constexpr char link_no_answer[] = "Rcerr81";
inline constexpr char link_refused[] = "Rcerr82";
inline constexpr char link_done[] = "Rclok";
inline constexpr char link_no_memory_chip[] = "Rnoee";
inline constexpr char link_overrun[] = "Reeovr";
inline constexpr char link_read_failed[] = "Rcrerr";
inline constexpr char link_write_failed[] = "Rcwerr";
// Not enough memory to start a child program (the clone driver, the shell).
inline constexpr char no_memory_to_start[] = "Rnomem";
inline constexpr char alert_no_answer[] = "Acerr81";
inline constexpr char alert_failed[] = "Acerr82";
inline constexpr char alert_written[] = "Acerr83";
inline constexpr char window_reading[] = "Acl_r";
inline constexpr char window_writing[] = "Acl_w";
inline constexpr char ask_read[] = "Acread";
inline constexpr char ask_write[] = "Acwrite";
inline constexpr char ask_round_down[] = "AcwriteI";
inline constexpr char alert_exchange_file[] = "Ecotf";
inline constexpr char alert_no_memory[] = "Enomem";
inline constexpr char alert_no_driver[] = "Etbase";
inline constexpr char radio_info[] = "info";
// Channel list and mode table.
inline constexpr char choices_tinh[] = "m_tinh";
inline constexpr char choices_tskip[] = "m_tskip";
inline constexpr char choices_display[] = "m_tdsp";
inline constexpr char choices_off_on[] = "m_ofon";
inline constexpr char choices_enable[] = "m_enable";
inline constexpr char choices_on_off[] = "m_onof";
inline constexpr char msg_channel_1[] = "Rchins2";
inline constexpr char msg_blank[] = "Rchinh";
inline constexpr char msg_edge[] = "Redge";
inline constexpr char msg_freq_rule_25[] = "Rfrq25";
inline constexpr char msg_freq_rule_833[] = "Rfrq833";
inline constexpr char msg_designator_rule[] = "Rdesig";
inline constexpr char msg_copy[] = "Rcopy";
inline constexpr char msg_paste[] = "Rpaste";
inline constexpr char msg_clip_empty[] = "Rc_emp";
inline constexpr char ask_insert[] = "Achins";
inline constexpr char ask_delete[] = "Achdel";
inline constexpr char ask_blank[] = "Achinh";
inline constexpr char ask_exit[] = "Aexit";
// Undo and redo: what was undone or redone, and the words that name a
// channel's field (line 0, one at-sign field per field, "%d" the channel)
// and further changes of the same step (line 1, "%d" their number), a
// whole channel (line 2) and channels from one to another (line 3).
inline constexpr char msg_undone[] = "Rundo";
inline constexpr char msg_redone[] = "Rredo";
inline constexpr char msg_nothing_to_undo[] = "Rundo0";
inline constexpr char msg_nothing_to_redo[] = "Rredo0";
inline constexpr char undo_words[] = "Sundo";
// Menus.
inline constexpr char menu_bar[] = "m_top";
inline constexpr char menu_bar_shortcuts[] = "sc_top";
inline constexpr char file_menu[] = "m_t_fil";
inline constexpr char file_shortcuts[] = "sc_file";
inline constexpr char screen_menu[] = "m_t_sc";
inline constexpr char screen_shortcuts[] = "sc_screen";
inline constexpr char clone_menu[] = "m_t_cl";
inline constexpr char clone_shortcuts[] = "sc_clone";
inline constexpr char print_menu[] = "m_t_prn";
inline constexpr char print_shortcuts[] = "sc_print";
inline constexpr char help_menu[] = "m_t_md";
inline constexpr char setup_menu[] = "m_t_su";
inline constexpr char setup_shortcuts[] = "sc_setup";
// Loading, saving and deleting files.
inline constexpr char file_wait[] = "Rwait";
inline constexpr char file_not_found[] = "Rfnerr";
inline constexpr char file_unreadable[] = "Rfrerr";
inline constexpr char file_unwritable[] = "Rfwerr";
inline constexpr char file_is_device[] = "Rfderr";
inline constexpr char file_undeletable[] = "Rfkerr";
inline constexpr char folder_error[] = "Rdirerr";
inline constexpr char file_not_clone_data[] = "Rdpaterr";
inline constexpr char file_outside_map[] = "Rovmap";
inline constexpr char file_map_missing[] = "Rsmap";
inline constexpr char identity_link_failed[] = "Rcerr";
inline constexpr char identity_other_model[] = "Runmodel";
inline constexpr char identity_other_revision[] = "Rdifrev";
inline constexpr char ask_load_file[] = "Aload";
inline constexpr char ask_save_file[] = "Asave";
inline constexpr char ask_delete_file[] = "Adel";
// Comparing the image with a file.
inline constexpr char compare_title[] = "Ecmp";
inline constexpr char compare_equal[] = "Rsame";
inline constexpr char compare_none[] = "Rnocmp";
// Radio-read backups and the read-back check after a write.
inline constexpr char backup_failed[] = "Rbkerr";
inline constexpr char readback_title[] = "Erbdiff";
inline constexpr char readback_differs[] = "Rrbdiff";
inline constexpr char readback_failed[] = "Rrbfail";
// Printing, setup and the command shell.
inline constexpr char printing[] = "Anprn";
inline constexpr char print_failed[] = "Rprterr";
inline constexpr char port_names[] = "m_232";
inline constexpr char shell_failed[] = "Rcoerr";
// Unsaved changes rescued at an end from outside.
inline constexpr char rescued[] = "Rrescue";
// Channel lists as CSV: why rows are refused.
inline constexpr char csv_line[] = "csv_line";
inline constexpr char csv_more[] = "csv_more";
inline constexpr char csv_reasons[] = "csv_why";
inline constexpr char csv_written[] = "Rcsvout";
inline constexpr char csv_imported[] = "Rcsvin";
inline constexpr char csv_refused[] = "Ecsvref";
// The command-line mode.
inline constexpr char cmd_help[] = "cmd_help";
inline constexpr char cmd_prefix[] = "cmd_prefix";
inline constexpr char cmd_try[] = "cmd_try";
inline constexpr char cmd_unknown[] = "cmd_unknown";
inline constexpr char cmd_need_file[] = "cmd_needfile";
inline constexpr char cmd_need_second[] = "cmd_needtwo";
inline constexpr char cmd_twice[] = "cmd_twice";
inline constexpr char cmd_extra[] = "cmd_extra";
inline constexpr char cmd_editor_option[] = "cmd_editor";
inline constexpr char cmd_no_command[] = "cmd_nocmd";
inline constexpr char cmd_no_output[] = "cmd_nooutput";
inline constexpr char cmd_folder[] = "cmd_folder";
inline constexpr char cmd_dos_name[] = "cmd_dosname";
inline constexpr char cmd_other_model[] = "cmd_model";
inline constexpr char cmd_bad_tag[] = "cmd_tag";
inline constexpr char cmd_bad_format[] = "cmd_format";
inline constexpr char cmd_error_report[] = "cmd_report";
inline constexpr char cmd_refused[] = "cmd_refused";
}  // namespace keys

inline constexpr ResourceKey resource_keys[] = {
    // Parameters.
    {keys::clone_memory, KeyForm::value},
    {keys::refresh_delay, KeyForm::value},
    {keys::min_display, KeyForm::value},
    {keys::display_size, KeyForm::value},
    {keys::cursor_shapes, KeyForm::value},
    {keys::initial_image, KeyForm::value},
    {keys::opening_params, KeyForm::value},
    {keys::name_chars, KeyForm::value},
    {keys::file_chars, KeyForm::value},
    {keys::printer, KeyForm::value},
    {keys::driver_port, KeyForm::value},
    {keys::tones_ok, KeyForm::value},
    {keys::tones_failed, KeyForm::value},
    {keys::band_edges, KeyForm::value},
    {keys::no_window, KeyForm::value},
    {keys::version, KeyForm::value},
    {keys::mode_labels, KeyForm::value},
    {keys::opening, KeyForm::box},
    // Colours.
    {keys::scheme_names, KeyForm::list},
    {"Bcol0", KeyForm::colours},
    {"Bcol1", KeyForm::colours},
    {"Bcol2", KeyForm::colours},
    {"Bcol3", KeyForm::colours},
    // Menus and their shortcut letters.
    {"m_top", KeyForm::menu},
    {"sc_top", KeyForm::shortcuts},
    {"m_t_fil", KeyForm::menu},
    {"sc_file", KeyForm::shortcuts},
    {"m_t_sc", KeyForm::menu_lines},
    {"sc_screen", KeyForm::shortcuts},
    {"m_t_cl", KeyForm::menu},
    {"sc_clone", KeyForm::shortcuts},
    {"m_t_prn", KeyForm::menu},
    {"sc_print", KeyForm::shortcuts},
    {"m_t_md", KeyForm::menu},
    {"m_t_su", KeyForm::menu},
    {"sc_setup", KeyForm::shortcuts},
    {keys::port_names, KeyForm::list},
    // Cell choices.
    {"m_tinh", KeyForm::choices},
    {"m_tskip", KeyForm::choices},
    {"m_tdsp", KeyForm::choices},
    {"m_ofon", KeyForm::choices},
    {"m_enable", KeyForm::choices},
    {"m_onof", KeyForm::choices},
    // Column headings of the channel panes.
    {"T001", KeyForm::heading},
    {"T002", KeyForm::heading},
    {"T003", KeyForm::heading},
    {"T004", KeyForm::heading},
    {keys::diff_words, KeyForm::list},
    {keys::undo_words, KeyForm::value},
    // Key-help panels.
    {"KM000", KeyForm::keyhelp},
    {"KM001", KeyForm::keyhelp},
    {"KM003", KeyForm::keyhelp},
    {"KM004", KeyForm::keyhelp},
    // F1 help of the column kinds that have a cell.
    {"001", KeyForm::help}, {"002", KeyForm::help}, {"003", KeyForm::help},
    {"004", KeyForm::help}, {"006", KeyForm::help}, {"008", KeyForm::help},
    {"009", KeyForm::help}, {"010", KeyForm::help}, {"012", KeyForm::help},
    {"014", KeyForm::help}, {"017", KeyForm::help}, {"018", KeyForm::help},
    {"019", KeyForm::help}, {"021", KeyForm::help}, {"022", KeyForm::help},
    {"023", KeyForm::help}, {"024", KeyForm::help}, {"025", KeyForm::help},
    {"026", KeyForm::help}, {"027", KeyForm::help}, {"036", KeyForm::help},
    {"037", KeyForm::help}, {"038", KeyForm::help}, {"039", KeyForm::help},
    {"040", KeyForm::help},
    // Message line.
    {"Rwait", KeyForm::message},
    {"Rfnerr", KeyForm::message},
    {"Rfrerr", KeyForm::message},
    {"Rfwerr", KeyForm::message},
    {"Rfderr", KeyForm::message},
    {"Rfkerr", KeyForm::message},
    {"Rdirerr", KeyForm::message},
    {"Rdpaterr", KeyForm::message},
    {"Rovmap", KeyForm::message},
    {"Rsmap", KeyForm::message},
    {"Rdifrev", KeyForm::message},
    {"Rcopy", KeyForm::message},
    {"Rpaste", KeyForm::message},
    {"Rc_emp", KeyForm::message},
    {"Rchins2", KeyForm::message},
    {keys::rescued, KeyForm::message},
    {"Rchinh", KeyForm::message},
    {"Redge", KeyForm::message},
    {keys::msg_undone, KeyForm::message},
    {keys::msg_redone, KeyForm::message},
    {keys::msg_nothing_to_undo, KeyForm::message},
    {keys::msg_nothing_to_redo, KeyForm::message},
    {keys::msg_freq_rule_25, KeyForm::message},
    {keys::msg_freq_rule_833, KeyForm::message},
    {keys::msg_designator_rule, KeyForm::message},
    {keys::compare_equal, KeyForm::message},
    {keys::compare_none, KeyForm::message},
    {keys::compare_title, KeyForm::box},
    {keys::backup_failed, KeyForm::message},
    {keys::readback_differs, KeyForm::message},
    {keys::readback_failed, KeyForm::message},
    {keys::readback_title, KeyForm::box},
    {keys::print_failed, KeyForm::message},
    {keys::shell_failed, KeyForm::message},
    {keys::no_memory_to_start, KeyForm::message},
    {"Rcerr", KeyForm::message},
    {"Rcerr1", KeyForm::message},
    {"Rcerr81", KeyForm::message},
    {"Rcerr82", KeyForm::message},
    {"Rclok", KeyForm::message},
    {"Rnoee", KeyForm::message},
    {"Reeovr", KeyForm::message},
    {"Rcrerr", KeyForm::message},
    {"Rcwerr", KeyForm::message},
    {"Runmodel", KeyForm::message},
    // Questions.
    {"Aexit", KeyForm::question},
    {"Aload", KeyForm::question},
    {"Asave", KeyForm::question},
    {"Adel", KeyForm::question},
    {"Achins", KeyForm::question},
    {"Achdel", KeyForm::question},
    {"Achinh", KeyForm::question},
    {"Acread", KeyForm::question},
    {"Acwrite", KeyForm::question},
    {"AcwriteI", KeyForm::question},
    // Text boxes: alerts, wait windows, notices.
    {"Acerr81", KeyForm::box},
    {"Acerr82", KeyForm::box},
    {"Acerr83", KeyForm::box},
    {"Acl_r", KeyForm::box},
    {"Acl_w", KeyForm::box},
    {keys::printing, KeyForm::box},
    {"Ecotf", KeyForm::box},
    {"Enomem", KeyForm::box},
    {"Etbase", KeyForm::box},
    {"info", KeyForm::box},
    // Channel lists as CSV, and the command-line mode.
    {keys::csv_written, KeyForm::message},
    {keys::csv_imported, KeyForm::message},
    {keys::csv_refused, KeyForm::box},
    {keys::csv_line, KeyForm::console},
    {keys::csv_more, KeyForm::console},
    {keys::csv_reasons, KeyForm::console},
    {keys::cmd_help, KeyForm::console},
    {keys::cmd_prefix, KeyForm::console},
    {keys::cmd_try, KeyForm::console},
    {keys::cmd_unknown, KeyForm::console},
    {keys::cmd_need_file, KeyForm::console},
    {keys::cmd_need_second, KeyForm::console},
    {keys::cmd_twice, KeyForm::console},
    {keys::cmd_extra, KeyForm::console},
    {keys::cmd_editor_option, KeyForm::console},
    {keys::cmd_no_command, KeyForm::console},
    {keys::cmd_no_output, KeyForm::console},
    {keys::cmd_folder, KeyForm::console},
    {keys::cmd_dos_name, KeyForm::console},
    {keys::cmd_other_model, KeyForm::console},
    {keys::cmd_bad_tag, KeyForm::console},
    {keys::cmd_bad_format, KeyForm::console},
    {keys::cmd_error_report, KeyForm::console},
    {keys::cmd_refused, KeyForm::console},
};

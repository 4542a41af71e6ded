#pragma once
// Qt's own texts in Portuguese: the file dialogs, the buttons of message
// boxes, the context menus of edits. The program is Brazilian Portuguese
// whatever the workstation's language, so Qt's pt_BR translations
// (Debian's qt6-translations-l10n) are installed at start-up, and the file
// dialogs are Qt's own (a desktop's native dialog would speak the desktop's
// language instead).
class QCoreApplication;

// Called before the application object exists: the dates Qt writes through
// the system's locale (the file dialogs' "Data de modificação" column) in
// Brazil's form, "15/12/2026", whatever the workstation's language. Only the
// time category changes (LC_TIME): numbers read and written by the C
// library keep their form.
void PrepararLocalidade();

// Makes pt_BR the default locale (dates and numbers that Qt writes itself,
// such as the file dialogs' "15/12/2026") and installs the translations into
// `app` (they live as long as it): Debian's, and the program's own for the
// texts Debian's lacks (the file dialogs' types, "Pasta"); false when
// Debian's are not installed on the machine, and most texts stay in English.
bool InstalarTraducoesQt(QCoreApplication& app);

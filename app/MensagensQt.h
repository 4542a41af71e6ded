#pragma once
// Where the warnings and notes written through Qt's message functions go:
// the program's own (a failed gateway, a log that could not be written) and
// Qt's (fonts, platform plugins, the session's environment). A user of the
// program never reads the terminal it was started from, so they go to the
// file `mensagens.log` in the data folder, one dated line each, instead of
// stderr; critical and fatal messages still reach stderr as well.
//
// Installed once at start-up, before the application object; any thread may
// write.
#include <QString>

void InstalarDestinoMensagensQt(const QString& arquivo);
// DiretorioDados() + "/mensagens.log".
QString ArquivoMensagensQt();

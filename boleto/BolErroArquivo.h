#pragma once
// The cause of a failed file operation, for the messages of the boleto model
// and of the programs that write files with it.
#include <cerrno>
#include <string>

namespace bol {

// Why the system refused to create, write, flush or rename a file, in
// Portuguese (UTF-8), from the errno of the failure: a full disk, a missing
// folder and a refused permission each name themselves; an error without a
// text of its own gives its number, never the system's English text.
inline std::string CausaErroArquivo(int erro) {
  switch (erro) {
    case ENOSPC:
      return "o disco está cheio (não há espaço livre)";
    case EDQUOT:
      return "a cota de espaço em disco do usuário acabou";
    case EACCES:
    case EPERM:
      return "sem permissão de acesso à pasta ou ao arquivo";
    case ENOENT:
    case ENOTDIR:
      return "o arquivo ou a pasta não existe";
    case EROFS:
      return "o disco é somente de leitura";
    case EIO:
      return "erro de leitura ou gravação no disco";
    case EEXIST:
      return "já existe um arquivo com esse nome";
    case ENAMETOOLONG:
      return "o nome do arquivo é longo demais";
    case EFBIG:
      return "o arquivo passou do tamanho máximo permitido";
    case EMFILE:
    case ENFILE:
      return "arquivos abertos demais no sistema";
    default:
      return "o sistema de arquivos recusou a operação (erro " + std::to_string(erro) + ")";
  }
}

}  // namespace bol

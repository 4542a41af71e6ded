#!/usr/bin/env bash
# The install rules and the Debian package, from a finished build:
#   1. cmake --install into a temporary root lays out the program, its
#      default settings, the command link, the desktop entry with its icon,
#      the template sources and the example of /etc/cobranca/Parametros.ini;
#   2. the installed program starts from there (on an X server of the
#      test's own, Xvfb): it takes the default settings beside it into a new
#      user's settings file, shows its login window and stays up on it until
#      this script ends it;
#   3. cpack builds the Debian package, which holds those files under /usr,
#      declares its files under /etc as conffiles and names the Debian
#      packages the program needs.
# Usage: test_instalacao.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
tmp=$(mktemp -d)
pid=
xvfb=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  rm -rf "$tmp"
}
trap cleanup EXIT
falha() { echo "FALHA: $*" >&2; exit 1; }

# ---- 1. install into a temporary root (the example settings go to /etc)
raiz="$tmp/raiz"
prefix="$raiz/usr"
DESTDIR="$raiz" cmake --install "$build" --prefix /usr >/dev/null
[ -f "$raiz/etc/cobranca/Parametros.ini.exemplo" ] || falha "cmake --install não instalou /etc/cobranca/Parametros.ini.exemplo"
for f in bin/cobranca lib/cobranca/bin/cobranca lib/cobranca/bin/cobranca.conf \
         share/applications/cobranca.desktop share/icons/hicolor/scalable/apps/cobranca.svg \
         share/cobranca/modelos/CobrancaRetornoRemessa.json share/cobranca/modelos/CobrancaBoleto.json; do
  [ -e "$prefix/$f" ] || falha "cmake --install não instalou $f"
done
[ -L "$prefix/bin/cobranca" ] || falha "bin/cobranca não é um link"
[ "$(readlink -f "$prefix/bin/cobranca")" = "$(readlink -f "$prefix/lib/cobranca/bin/cobranca")" ] ||
  falha "bin/cobranca não leva ao programa"
grep -q '^Exec=cobranca$' "$prefix/share/applications/cobranca.desktop" || falha "entrada sem Exec"
grep -q '^Icon=cobranca$' "$prefix/share/applications/cobranca.desktop" || falha "entrada sem Icon"
cmp -s "$prefix/lib/cobranca/bin/cobranca.conf" "$build/app/cobranca.conf" ||
  falha "o cobranca.conf instalado não é o padrão"

# ---- 2. the installed program starts
mkdir -p "$tmp/config" "$tmp/dados"
printf '[Paths]\r\nDB=%s\r\nACESSO=%s\r\nDB_XML=%s\r\n[Banco]\r\nChave=1\r\n' \
  "$tmp/erp.fdb" "$tmp/acesso.fdb" "$tmp/pdf.fdb" > "$tmp/Parametros.ini"
# The X server: the first free display from :150 on, up once it answers.
command -v Xvfb >/dev/null && command -v xwininfo >/dev/null || falha "Xvfb e xwininfo são necessários (scripts/install-deps)"
display=
for n in $(seq 150 250); do
  if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then display=":$n"; break; fi
done
[ -n "$display" ] || falha "nenhum display livre para o Xvfb"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$tmp/xvfb.txt" 2>&1 &
xvfb=$!
for _ in $(seq 1 100); do
  DISPLAY=$display xwininfo -root >/dev/null 2>&1 && break
  kill -0 "$xvfb" 2>/dev/null || falha "o Xvfb terminou: $(cat "$tmp/xvfb.txt")"
  sleep 0.1
done
DISPLAY=$display xwininfo -root >/dev/null 2>&1 || falha "o Xvfb não respondeu em $display"
env -u COBRANCA_SETTINGS -u WAYLAND_DISPLAY DISPLAY="$display" QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$tmp/config" \
  XDG_DATA_HOME="$tmp/dados" COBRANCA_DATA="$tmp/dados/cobranca" COBRANCA_CONFIG="$tmp/Parametros.ini" \
  "$prefix/bin/cobranca" >"$tmp/saida.txt" 2>&1 &
pid=$!
conf="$tmp/config/cobranca/cobranca.conf"
for _ in $(seq 1 100); do
  [ -f "$conf" ] && break
  kill -0 "$pid" 2>/dev/null || falha "o programa instalado terminou: $(cat "$tmp/saida.txt")"
  sleep 0.2
done
[ -f "$conf" ] || falha "o programa instalado não criou $conf"
cmp -s "$conf" "$prefix/lib/cobranca/bin/cobranca.conf" || falha "as configurações do usuário não vieram do padrão instalado"
# Its login window ("Tessaly") shown on the X server, and the program still
# there on it. Qt names a hidden window of the program so too: the one that
# counts is mapped.
login() {
  local id
  for id in $(DISPLAY=$display xwininfo -root -tree 2>/dev/null | awk '/"Tessaly"/ {print $1}'); do
    DISPLAY=$display xwininfo -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' && return 0
  done
  return 1
}
for _ in $(seq 1 300); do
  login && break
  kill -0 "$pid" 2>/dev/null || falha "o programa instalado terminou: $(cat "$tmp/saida.txt")"
  sleep 0.1
done
login || falha "o programa instalado não mostrou a janela de login: $(cat "$tmp/saida.txt")"
kill -0 "$pid" 2>/dev/null || falha "o programa instalado não ficou na janela de login: $(cat "$tmp/saida.txt")"
kill "$pid"
wait "$pid" 2>/dev/null || true
pid=
kill "$xvfb"
wait "$xvfb" 2>/dev/null || true
xvfb=

# ---- 3. the Debian package
(cd "$tmp" && cpack -G DEB -B "$tmp/pacote" --config "$build/CPackConfig.cmake" >"$tmp/cpack.txt" 2>&1) ||
  falha "cpack: $(cat "$tmp/cpack.txt")"
deb=$(ls "$tmp"/pacote/cobranca_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || falha "cpack não gerou o pacote: $(cat "$tmp/cpack.txt")"
conteudo=$(dpkg-deb -c "$deb")
for f in ./usr/bin/cobranca ./usr/lib/cobranca/bin/cobranca ./usr/lib/cobranca/bin/cobranca.conf \
         ./usr/share/applications/cobranca.desktop ./usr/share/icons/hicolor/scalable/apps/cobranca.svg \
         ./usr/share/cobranca/modelos/CobrancaRetornoRemessa.json ./etc/cobranca/Parametros.ini.exemplo; do
  grep -qF " $f" <<<"$conteudo" || falha "o pacote não contém $f"
done
# Every file under /etc is a conffile.
conffiles=$(dpkg-deb -I "$deb" conffiles 2>/dev/null) || falha "o pacote não declara conffiles"
etc=$(awk '$NF ~ /^\.\/etc\/.*[^\/]$/ {print substr($NF, 2)}' <<<"$conteudo")
[ -n "$etc" ] || falha "o pacote não instala nada em /etc"
for f in $etc; do
  grep -qxF "$f" <<<"$conffiles" || falha "$f não está nos conffiles do pacote: $conffiles"
done
depende=$(dpkg-deb -f "$deb" Depends)
for p in libqt6widgets6 libqt6sql6-ibase qt6-translations-l10n firebird3.0-server-core libfbclient2 libcurl4 libqrencode4; do
  grep -q "$p" <<<"$depende" || falha "o pacote não depende de $p: $depende"
done
echo "ok: $(basename "$deb")"

#!/usr/bin/env python3
"""Damaged copies of the real return fixtures, for the corpus of fuzz_retorno.

Each copy carries one kind of damage that a broken transfer or a hand edit
really produces:
  - the record type of a CNAB 400 title record turned into every other digit;
  - in CNAB 240, the batch's first segment T and a later one turned into every
    other record type digit and into the segment letters W and Y;
  - a title record one byte longer or one byte shorter (the fields after the
    change shift, the tail is not blank);
  - a letter in an amount and in a date field of a title;
  - a completing record left without its title record (in CNAB 240 with the
    batch and file counts still right, so only the grammar can tell).

The first byte of a corpus entry is what fuzz_retorno reads: the bank's index
among the banks the program serves, times two, plus 1 (the beneficiary taken
from the file, so every reader gets past its account checks and reads the
damage). Run from the repository's root; the files are written to
fuzz/corpus/retorno/ as danificado-<bank>-<fixture>-<damage>, replacing the
earlier ones. Review the diff before committing.
"""
import pathlib
import sys

RAIZ = pathlib.Path(__file__).resolve().parent.parent
FIXTURES = RAIZ / "tests" / "fixtures"
CORPUS = RAIZ / "fuzz" / "corpus" / "retorno"

# The banks the program serves, in the order of the bank table.
SERVIDOS = ["001", "004", "104", "133", "136", "208", "218", "237", "336", "341", "707", "756"]

# The fixtures a bank's readers accept as they are; the others already hold
# one fault each (another account, a short line) and would mix two.
FIXTURES_BOAS = [
    "retorno240.ret", "retorno240v047.ret", "retorno240v107.ret",
    "retorno400.ret", "retorno400convenio6.ret", "retorno400convenio7.ret",
]

# One position inside a field (1-based) that the generic readers turn into a
# number, per layout width: an amount and a date of the title record, and of
# segment U in CNAB 240.
CAMPOS_400 = {"valor-titulo": 160, "valor-pago": 260, "data-ocorrencia": 113, "vencimento": 149,
              "data-credito": 298}
CAMPOS_240_T = {"valor-titulo": 90, "vencimento": 76}
CAMPOS_240_U = {"valor-pago": 85, "data-ocorrencia": 140, "data-credito": 148}


def trocar(linha: bytes, posicao: int, texto: bytes) -> bytes:
    i = posicao - 1
    return linha[:i] + texto + linha[i + len(texto):]


def segmento(linha: bytes) -> bytes:
    return linha[13:14] if len(linha) >= 14 and linha[7:8] == b"3" else b""


def contagem(linha: bytes, inicio: int, fim: int, delta: int) -> bytes:
    valor = int(linha[inicio - 1:fim]) + delta
    return trocar(linha, inicio, str(valor).zfill(fim - inicio + 1).encode())


def danos_400(linhas):
    titulos = [i for i, l in enumerate(linhas) if l[:1] == b"1"]
    if not titulos:
        return
    t = titulos[0]
    for d in b"0123456789":
        if d != linhas[t][0]:
            yield f"tipo{chr(d)}", {t: trocar(linhas[t], 1, bytes([d]))}
    yield "mais-longo", {t: linhas[t][:199] + b"7" + linhas[t][199:]}
    yield "mais-curto", {t: linhas[t][:199] + linhas[t][200:]}
    for nome, pos in CAMPOS_400.items():
        yield f"letra-{nome}", {t: trocar(linhas[t], pos, b"A")}
    # A completing record (any type but the title's and the trailer's) after
    # its title: the title goes, the completing record stays.
    for i in titulos:
        seguinte = linhas[i + 1] if i + 1 < len(linhas) - 1 else b""
        if seguinte[:1] not in (b"", b"1", b"9"):
            yield "complemento-sem-titulo", {i: None}
            break


def danos_240(linhas):
    ts = [i for i, l in enumerate(linhas) if segmento(l) == b"T"]
    us = [i for i, l in enumerate(linhas) if segmento(l) == b"U"]
    if not ts:
        return
    for nome, t in (("primeiro-t", ts[0]), ("outro-t", ts[-1] if len(ts) > 1 else None)):
        if t is None:
            continue
        for d in b"0124589":
            yield f"{nome}-tipo{chr(d)}", {t: trocar(linhas[t], 8, bytes([d]))}
        for letra in (b"W", b"Y"):
            yield f"{nome}-segmento{letra.decode()}", {t: trocar(linhas[t], 14, letra)}
    t = ts[0]
    yield "mais-longo", {t: linhas[t][:99] + b"7" + linhas[t][99:]}
    yield "mais-curto", {t: linhas[t][:99] + linhas[t][100:]}
    for nome, pos in CAMPOS_240_T.items():
        yield f"letra-{nome}", {t: trocar(linhas[t], pos, b"A")}
    if us:
        u = next((i for i in us if i > t), us[0])
        for nome, pos in CAMPOS_240_U.items():
            yield f"letra-{nome}", {u: trocar(linhas[u], pos, b"A")}
    # The first T removed, its U kept; the batch's and the file's record
    # counts lowered by one.
    lote = linhas[t][3:7]
    mudancas = {t: None}
    for i, l in enumerate(linhas):
        if l[3:7] == lote and l[7:8] == b"5":
            mudancas[i] = contagem(l, 18, 23, -1)
        elif l[7:8] == b"9":
            mudancas[i] = contagem(l, 24, 29, -1)
    yield "complemento-sem-titulo", mudancas


def main() -> int:
    for antigo in CORPUS.glob("danificado-*"):
        antigo.unlink()
    escritos = 0
    for indice, banco in enumerate(SERVIDOS):
        for nome in FIXTURES_BOAS:
            caminho = FIXTURES / banco / nome
            if not caminho.exists():
                continue
            texto = caminho.read_bytes()
            linhas = texto.split(b"\r\n")
            final = linhas.pop() if linhas and linhas[-1] == b"" else None
            danos = danos_240 if len(linhas[0]) == 240 else danos_400
            for dano, mudancas in danos(linhas):
                novas = [mudancas.get(i, l) for i, l in enumerate(linhas)]
                corpo = b"\r\n".join(l for l in novas if l is not None)
                if final is not None:
                    corpo += b"\r\n"
                saida = CORPUS / f"danificado-{banco}-{caminho.stem}-{dano}"
                saida.write_bytes(bytes([indice * 2 + 1]) + corpo)
                escritos += 1
    print(f"{escritos} cópias danificadas em {CORPUS.relative_to(RAIZ)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())

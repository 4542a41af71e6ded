#!/usr/bin/env python3
"""Writes the generic return fixtures of tests/fixtures/generic/.

Return files are outside input: the fixtures are written from positions
taken from the CNAB 400 and CNAB 240 layouts, field by
field below, for bank "000" (the layout base class, and the tests' own layout
with number 0). Each file comes in the variants the reader must accept, all
holding the same lines:

  NAME.ret            Windows-1252, CR LF after every line
  NAME-utf8bom.ret    UTF-8 with a byte-order mark, CR LF
  NAME-utf16le.ret    UTF-16 little-endian with a byte-order mark, CR LF
  NAME-utf16be.ret    UTF-16 big-endian with a byte-order mark, CR LF
  NAME-lf.ret         Windows-1252, LF only
  NAME-cr.ret         Windows-1252, CR only, no line end after the last line

Run it from anywhere; it rewrites the files (review the diff). Nothing runs it
during the tests.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "fixtures", "generic")


def record(width, fields):
    """A record of `width` characters: blanks, then each (first, last, text)
    with 1-based inclusive positions; the text must fill its field exactly and
    fields must not overlap."""
    line = [" "] * width
    used = [False] * width
    for first, last, text in fields:
        assert len(text) == last - first + 1, (first, last, text)
        for i, ch in enumerate(text):
            p = first - 1 + i
            assert not used[p], ("overlap", first, last)
            used[p] = True
            line[p] = ch
    return "".join(line)


def num(value, width):
    s = str(value)
    assert len(s) <= width
    return s.rjust(width, "0")


def alpha(value, width):
    assert len(value) <= width
    return value.ljust(width)


# ---------------------------------------------------------------- CNAB 400
# Header ("Header fields read").
HEADER_400 = record(400, [
    (1, 9, "02RETORNO"),
    (10, 26, alpha("01COBRANCA", 17)),
    (27, 46, num(4567890, 20)),              # company code
    (47, 76, alpha("EMPRESA DE TESTE AÇÃO", 30)),  # company name, accented
    (77, 79, "000"),                         # bank number
    (80, 94, alpha("BANCO TESTE", 15)),
    (95, 100, "020125"),                     # file date 02/01/2025
    (109, 113, "00042"),                     # file number
    (380, 385, "030125"),                    # credit date 03/01/2025
    (395, 400, "000001"),
])


def detalhe_400(seq, ocorrencia, data_ocorrencia, seu_numero, nosso_numero, documento, vencimento,
                valor, banco, agencia_cobradora, despesa, outras_despesas, iof, abatimento, desconto,
                pago, juros, outros_creditos, protesto, data_credito, motivos):
    return record(400, [
        (1, 1, "1"),
        (2, 3, "02"),                        # inscription value: CNPJ
        (4, 17, "11222333000181"),           # beneficiary CNPJ
        (21, 21, "0"),
        (22, 24, "009"),                     # carteira
        (25, 29, "01234"),                   # agency (26-29 read)
        (30, 36, "1234567"),                 # account
        (37, 37, "8"),                       # account digit
        (38, 62, alpha(seu_numero, 25)),
        (71, 81, num(nosso_numero, 11)),     # nosso número (11 digits)
        (82, 82, "4"),
        (109, 110, ocorrencia),
        (111, 116, data_ocorrencia),
        (117, 126, alpha(documento, 10)),
        (147, 152, vencimento),
        (153, 165, num(valor, 13)),
        (166, 168, banco),
        (169, 172, agencia_cobradora),
        (176, 188, num(despesa, 13)),
        (189, 201, num(outras_despesas, 13)),
        (215, 227, num(iof, 13)),
        (228, 240, num(abatimento, 13)),
        (241, 253, num(desconto, 13)),
        (254, 266, num(pago, 13)),
        (267, 279, num(juros, 13)),
        (280, 292, num(outros_creditos, 13)),
        (295, 295, protesto),
        (296, 301, data_credito),
        (319, 328, motivos),
        (395, 400, num(seq, 6)),
    ])


LINHAS_400 = [
    HEADER_400,
    # Liquidation (06): motives 00 00 03 blank 00 -> "00" (always for 06), "03".
    detalhe_400(2, "06", "150125", "DUP 1001/1", 12345, "1001", "100125", 10050, "237", "1234",
                260, 0, 0, 0, 150, 10500, 600, 0, " ", "160125", "000003  00"),
    # Type "4" after it: handed to the layout with the title above.
    record(400, [(1, 1, "4"), (2, 40, alpha("PIX DO TITULO 1001", 39)), (395, 400, "000003")]),
    # Answer to a protest instruction (19): one motive, "A".
    detalhe_400(4, "19", "160125", "DUP 1002/1", 12346, "1002", "200125", 20025, "000", "    ",
                0, 125, 0, 0, 0, 0, 0, 0, "A", "000000", "          "),
    # Rejection (03): blank first motive reads "00" "Sem Motivo"; "A1" is not
    # a number and is kept; " 7" reads 7.
    detalhe_400(5, "03", "170125", "DUP 1003/1", 12347, "1003", "000000", 30000, "ABC", "    ",
                0, 0, 35, 1000, 0, 0, 0, 777, " ", "000000", "  A100 700"),
    record(400, [(1, 1, "9"), (395, 400, "000006")]),
]

# ---------------------------------------------------------------- CNAB 240
HEADER_ARQUIVO_240 = record(240, [
    (1, 3, "000"), (4, 7, "0000"), (8, 8, "0"),
    (18, 18, "2"),
    (19, 32, "11222333000181"),
    (33, 52, num(123456, 20)),               # convenio
    (53, 57, "01234"), (58, 58, "5"),        # agency and digit
    (59, 70, num(1234567, 12)), (71, 71, "8"), (72, 72, " "),  # account, digits
    (73, 102, alpha("EMPRESA DE TESTE AÇÃO", 30)),
    (103, 132, alpha("BANCO TESTE", 30)),
    (143, 143, "2"),                         # return
    (144, 151, "02012025"), (152, 157, "101112"),
    (158, 163, "000042"),                    # file number
    (164, 166, "084"), (167, 171, "01600"),
])

HEADER_LOTE_240 = record(240, [
    (1, 3, "000"), (4, 7, "0001"), (8, 8, "1"), (9, 9, "T"), (10, 11, "01"), (14, 16, "042"),
])


def segmento_t(seq, ocorrencia, nosso_numero, carac, documento, vencimento, valor, seu_numero,
               tarifa, motivos):
    return record(240, [
        (1, 3, "000"), (4, 7, "0001"), (8, 8, "3"), (9, 13, num(seq, 5)), (14, 14, "T"),
        (16, 17, ocorrencia),
        (18, 22, "01234"), (23, 23, "5"), (24, 35, num(1234567, 12)), (36, 36, "8"),
        (38, 38, "0"), (39, 40, "09"),       # carteira (TamanhoCarteira 2 from 39)
        (41, 45, "00000"),
        (46, 56, num(nosso_numero, 11)),     # nosso número from 46
        (57, 57, "4"),
        (58, 58, carac),                     # CaracTitulo
        (59, 73, alpha(documento, 15)),
        (74, 81, vencimento),
        (82, 96, num(valor, 15)),
        (97, 99, "237"), (100, 104, "01234"), (105, 105, "0"),
        (106, 130, alpha(seu_numero, 25)),
        (131, 132, "09"),
        (199, 213, num(tarifa, 15)),
        (214, 223, motivos),
    ])


def segmento(seq, letra, juros=0, desconto=0, abatimento=0, iof=0, pago=0, outras=0, creditos=0,
             data_ocorrencia="00000000", data_credito="00000000"):
    return record(240, [
        (1, 3, "000"), (4, 7, "0001"), (8, 8, "3"), (9, 13, num(seq, 5)), (14, 14, letra),
        (16, 17, "06"),
        (18, 32, num(juros, 15)), (33, 47, num(desconto, 15)), (48, 62, num(abatimento, 15)),
        (63, 77, num(iof, 15)), (78, 92, num(pago, 15)), (93, 107, num(pago, 15)),
        (108, 122, num(outras, 15)), (123, 137, num(creditos, 15)),
        (138, 145, data_ocorrencia), (146, 153, data_credito),
    ])


LINHAS_240 = [
    HEADER_ARQUIVO_240,
    HEADER_LOTE_240,
    # Liquidation with interest and discount.
    segmento_t(1, "06", 12345, "1", "1001", "10012025", 10050, "DUP 1001/1", 260, "00  A10300"),
    segmento(2, "U", juros=600, desconto=150, pago=10500, outras=0, creditos=0,
             data_ocorrencia="15012025", data_credito="16012025"),
    # A segment Y after it is not read as a U.
    segmento(3, "Y", juros=99999, pago=99999, data_ocorrencia="01012099"),
    # Entry confirmed, a "vinculada" title without a due date.
    segmento_t(4, "02", 12346, "2", "1002", "00000000", 20025, "DUP 1002/1", 0, "          "),
    segmento(5, "U", iof=35, abatimento=1000, outras=125, creditos=777, data_ocorrencia="16012025"),
    record(240, [(1, 3, "000"), (4, 7, "0001"), (8, 8, "5"), (18, 23, "000007")]),
    record(240, [(1, 3, "000"), (4, 7, "9999"), (8, 8, "9"), (18, 23, "000001"), (24, 29, "000009")]),
]


def write(name, lines):
    text_crlf = "".join(l + "\r\n" for l in lines)
    variants = {
        name + ".ret": text_crlf.encode("cp1252"),
        name + "-utf8bom.ret": b"\xef\xbb\xbf" + text_crlf.encode("utf-8"),
        name + "-utf16le.ret": b"\xff\xfe" + text_crlf.encode("utf-16-le"),
        name + "-utf16be.ret": b"\xfe\xff" + text_crlf.encode("utf-16-be"),
        name + "-lf.ret": "".join(l + "\n" for l in lines).encode("cp1252"),
        name + "-cr.ret": "\r".join(lines).encode("cp1252"),
    }
    for file, data in variants.items():
        with open(os.path.join(OUT, file), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    write("retorno400", LINHAS_400)
    write("retorno240", LINHAS_240)

#pragma once
// The fixed-position record engine: every CNAB 240 / CNAB 400 record of the
// program is a constexpr table of fields written and read by this one engine.
// A bank file never slices or pads strings by hand.
//
// A record, as the layout document gives it (positions 1-based, inclusive):
//
//   // CNAB 400 trailer, context: the sequence number
//   struct Trailer400 { int64_t sequencia; };
//   using namespace bol::reg;
//   constexpr Field<Trailer400> kTrailer400[] = {
//       {"tipo de registro",     1,   1, Num,   Lit("9")},
//       {"brancos",              2, 394, Alpha, Blanks},
//       {"número sequencial",  395, 400, Num,
//        [](const Trailer400& c) { return c.sequencia; }},
//   };
//   static_assert(Covers(kTrailer400, 400));       // no gap, no overlap
//   constexpr Record kRegTrailer400{"trailer CNAB 400", 400, kTrailer400, Upper};
//
//   LineWriter w;                                  // one per file, reused
//   std::string_view linha = w.Write<kRegTrailer400>(Trailer400{4});
//
// Fields: {name, first, last, picture, source [, options]}. Name the record
// and its layout once, above the table; the field names are the layout
// document's.
//
// Two ways to write, same output and same errors (the tests hold them equal):
//   w.Write<kRecord>(ctx)  the compiled form, for a constexpr Record of static
//                          storage (namespace scope, or static constexpr): each
//                          field's picture, width and source are constants and
//                          the common cases compile to a few stores. Use it in
//                          remittance writers: about twice as fast.
//   w.Write(record, ctx)   a loop over the table, for any Record (also one
//                          built at run time).
//
// Pictures (what the layout calls 9(n), 9(n)V99, X(n), dates):
//   Num         zero-filled on the left. An integer source writes its digits;
//               a text source is zero-filled as it is (the source gives digits).
//   Num(N)      money with N decimals (0..8): the bol::Money amount times 10^N,
//               rounded half to even, zero-filled. Needs a Money source.
//   Alpha       left-aligned, blank-filled, cut to the width.
//   AlphaRight  right-aligned, blank-filled on the left ("MX" in 3 -> " MX").
//   Date(fmt)   an integer source read as bol::TDate, written in fmt with the
//               tokens dd, mm, yy, yyyy (other characters copied); the field's
//               width is the format's length; a zero date writes zeros.
//
// Sources (called once per field, in table order, with the record's context):
//   Lit("01REMESSA01"), Blanks, Zeros       literal text; checked to fit.
//   std::string_view (*)(const Ctx&)        a view into the context (or into
//                                           storage that outlives the call).
//   std::string_view (*)(const Ctx&, Scratch&)  text built into the writer's
//                                           scratch buffer (no allocation).
//   int64_t (*)(const Ctx&)                 integers and dates (TDate).
//   bol::Money (*)(const Ctx&)              amounts.
//   Captureless lambdas are accepted too, with any of these shapes, and also
//   returning int/TDate/bool, const std::string&, or a single char (written as
//   one character). A source returning std::string by value is refused at
//   compile time: it would allocate per field; build it in the Scratch.
//
// Options (combine with |): KeepLeft, KeepRight, KeepWords or Fail say what
// happens to a value longer than its field: keep its first or last
// characters, keep its first whole words (a line of a message: cut where a
// word ends, bol::CortarNaPalavra), or refuse.
// Defaults: text values keep their first characters (a longer value keeps
// its first n characters); integer and money values refuse (Fail): a lost
// digit of an amount is a wrong amount. A table whose layout cuts an
// over-long number to its first digits says KeepLeft.
// Signed lets a Num field take a negative number ('-' in its first position,
// then the zero-filled digits). Upper writes the text as the banks' files
// take it, upper case without accents (bol::MaiusculasSemAcentos: "Conceição"
// is "CONCEICAO"), converted before it is fitted, so the field keeps its
// width whatever the text held; Upper applies to one field, or to a whole
// Record (its last argument), where KeepCase exempts a field that names
// something exactly (an e-mail address).
//
// Overriding fields of a shared table (e.g. a bank's changes to FEBRABAN
// segment P): a list of fields at the same positions as the base fields they
// replace, or re-splitting a range of whole base fields:
//
//   constexpr FieldOverride<SegCtx> kBancoobP[] = {
//       {"nosso número", 38, 57, Alpha, &Bancoob::NossoNumeroSegmentoP}};
//   constexpr auto kSegmentoPBancoob = Override(kSegmentoP, kBancoobP);
//   constexpr Record kRegP{"segmento P", 240, kSegmentoPBancoob};
//
// Override() fails to compile when an override covers part of a base field or
// the merged table has a gap or an overlap.
//
// Compile-time checks: Covers(table, width) is true when the fields, in
// ascending order, cover 1..width with no gap and no overlap and every field is
// consistent (picture and source, literal fits, date format matches the
// width). Inside static_assert a failure names the problem and the position in
// the compiler's message ("array subscript value '101' is outside the bounds
// of array 'bol::reg::detail::table_has_gap_at_position'"). A constexpr Record
// makes the same check; a Record built at run time throws EBolError instead.
// Check() returns the problem, the field and the position for tests.
//
// Writing contract:
// - Every record comes out exactly its width in characters (UTF-8 code
//   points: "Ação" occupies 4 positions). Control characters (below 32, and
//   127) in a value are written as blanks, so no value splits a record; an
//   invalid UTF-8 byte is written as '?'.
// - A number that does not fit (or a negative one in a field without Signed)
//   throws bol::EBolError naming the record, the field and its positions:
//   "Registro header, campo número da remessa (posições 111 a 117): o valor
//   12345678 não cabe em 7 dígitos". The writer stays usable.
// - Ownership and allocation: tables are constexpr data with static storage; a
//   Record holds a span of its table. LineWriter owns one line buffer and one
//   Scratch; Write returns a view into that buffer, valid until the next
//   Write. After the first record no field and no record allocates (Upper
//   converts a text outside ASCII in a buffer of the thread, reused).
// - A LineWriter is not thread-safe; use one per thread.
//
// Reading: LineReader over one line (UTF-8, without its line end) and its
// 1-based line number gives fields by position: Raw/Text (blanks trimmed),
// Int (strict: digits only, else EBolError), IntOr (lenient, as
// StrToInt64Def: blanks trimmed, signed, a non-number or a control character
// reads as the default), Money (lenient, N
// decimals: 2 reads cents), Date (zeros or an invalid date read as 0; yy is
// 20yy). A field beyond the end of the line throws
// "Linha 3: registro com 120 caracteres, campo <nome> (posições 111 a 117)
// fora do registro". No locale, no allocation, no exception on the normal
// path; where a line is ASCII positions are bytes, past its first non-ASCII
// byte it is walked by code point. The reader holds a view: the line must
// outlive it.
//
// Table-driven reading (optional): ReadField<Ctx>{name, first, last, as::X,
// setter} rows read by Read(table, reader, ctx), setters called in table
// order. An error stops the reading between two setters: read into a fresh
// object and drop it on failure.
//
// The engine lives in boleto/registro/, one header per part: Bytes.h (the
// word-at-a-time routines), Scratch.h, Fields.h (tables, checks, Override,
// Record), Writer.h (LineWriter), Reader.h (LineReader), Declaracao.h
// (Campo, Conferir, Molde) and ReadTable.h. This header includes them all.
#include "boleto/registro/Bytes.h"
#include "boleto/registro/Declaracao.h"
#include "boleto/registro/Fields.h"
#include "boleto/registro/ReadTable.h"
#include "boleto/registro/Reader.h"
#include "boleto/registro/Scratch.h"
#include "boleto/registro/Writer.h"

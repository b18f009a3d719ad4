// The DEF and CNV editor's logic: field items, the generators (checked by loading
// their files back with the DEF reader and the table loader), and the CNV tools.
#include "data/CampoTeste.h"
#include "data/LeDBF32.h"
#include "data/UConvert.h"
#include "data/Ucomprim.h"
#include "platform/Arquivos.h"
#include "platform/Erros.h"
#include "platform/Mensagens.h"
#include "support/ApoioTeste.h"
#include "tabulation/FazDef.h"
#include "tabulation/Utab.h"
#include "tabulation/Utabula.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace dorvan {
namespace {

using Linhas = std::vector<std::string>;

// Writes a DBF through the data layer; records are given field by field.
std::string GravaDBF(const std::string& nome, const std::vector<CampoDBF>& campos, const std::vector<Linhas>& regs,
                     const std::vector<bool>& apagados = {}) {
    // The handle h carries the open file's layout and state through CreateDBF, PutFieldDBF,
    // AppendDBF and CloseDBF, in that order. CreateDBF starts the file with the given fields and
    // no records.
    dbfRecord h;
    CreateDBF(h, nome, campos, 0);
    // One record buffer, sized to the record length, is reused for every record.
    std::string reg(h.TamRegistro, ' ');
    for (std::size_t r = 0; r < regs.size(); ++r) {
        // The buffer is blanked again for each record so that no value from the previous record is
        // left behind. Byte 0 is the dBase deletion flag: blank for a live record, '*' for a
        // deleted one.
        std::fill(reg.begin(), reg.end(), ' ');
        // apagados may be shorter than regs; records with no entry are written as live.
        if (r < apagados.size() && apagados[r]) reg[0] = '*';
        // Field numbers passed to PutFieldDBF are 1-based, hence i + 1.
        for (std::size_t i = 0; i < regs[r].size(); ++i)
            PutFieldDBF(h, static_cast<int>(i + 1), regs[r][i], reg.data());
        AppendDBF(h, reg.data());
    }
    CloseDBF(h);
    // Returning the name lets a call to GravaDBF be passed straight to the generators.
    return nome;
}

using teste::Campo;

// One CNV data line: category k in columns 1-7, label from 10, codes from 61.
std::string Cat(int k, const std::string& rotulo, const std::string& codigos = {}) {
    // Example: Cat(7, "A", "1") gives six blanks and "7" (7 characters), then two blanks, "A"
    // padded to 51, then "1". The label therefore starts at column 10 and the codes at column 61.
    std::string s = std::to_string(k);
    s.insert(0, 7 - s.size(), ' ');
    std::string r = rotulo;
    r.resize(51, ' ');
    return s + "  " + r + codigos;
}

// A dimension line: the title in columns 1-19, then the field and table.
std::string Dim(std::string titulo, const std::string& resto) {
    // resize both pads and truncates, so the field name always starts at column 20.
    titulo.resize(19, ' ');
    return titulo + resto;
}

class FazDefTeste : public ::testing::Test {
protected:
    void SetUp() override { cwd = std::filesystem::current_path(); }
    // Tests point the global DirTabelas at their temporary folder. Clearing it here keeps that
    // setting from carrying into the next test, and the working directory is restored the same
    // way.
    void TearDown() override {
        std::filesystem::current_path(cwd);
        DirTabelas.clear();
    }
    std::filesystem::path cwd;
    teste::PastaTemporaria pasta;
    // Tests check what was reported through msgs.Textos().
    MensagensRoteiro msgs;
    UsaMensagens uso{msgs};
};

TEST(FazDef, FieldItemsRulerAndCaretText) {
    struct Caso {
        CampoDBF campo;
        std::string item;
    } casos[] = {{Campo("NOME", 'C', 40), "NOME       C 040 0"},
                 {Campo("VALOR_PAGO", 'N', 12, 2), "VALOR_PAGO N 012 2"},
                 {Campo("DT", 'D', 8), "DT         D 008 0"},
                 {Campo("TEXTO", 'C', 254), "TEXTO      C 254 0"}};
    // Item layout: name padded to 10, then type, length as three digits, and decimals, separated
    // by blanks. For example, VALOR_PAGO N 12,2 gives "VALOR_PAGO N 012 2". NomeDoItem reads the
    // name back.
    for (const auto& c : casos) {
        EXPECT_EQ(ItemCampo(c.campo), c.item);
        EXPECT_EQ(NomeDoItem(c.item), c.campo.Nome);
    }
    // The ruler is 240 characters wide. Columns 1-3 are 's' and 4-7 are 'n', which matches the
    // category number being read from columns 4-7 (see the error at 341).
    const std::string& r = ReguaCNV();
    ASSERT_EQ(r.size(), 240u);
    EXPECT_EQ(r.substr(0, 10), "sssnnnn  d");
    EXPECT_EQ(r.substr(58, 3), "d c");
    EXPECT_EQ(ReguaVisivel(9), r.substr(9));
    // An offset past the ruler's end gives an empty string rather than failing.
    EXPECT_EQ(ReguaVisivel(300), "");
    // Line and column are each right-aligned in four characters.
    EXPECT_EQ(TextoPosicao(12, 5), "  12:   5");
}

TEST_F(FazDefTeste, DefForNumericAndLinkedFieldsLoadsBack) {
    const std::string dbf =
        GravaDBF(pasta / "DADOS.DBF", {Campo("NOME", 'C', 40), Campo("IDADE", 'N', 3), Campo("SEXO", 'C', 1)},
                 {{"ANA", "30", "F"}, {"JOAO", "41", "M"}});
    Linhas perguntas;
    // The callback is asked only about fields that get a CNV link; IDADE, being numeric, is
    // written as an "I" line without a question. Returning false for NOME leaves it out of the
    // DEF.
    auto pergunta = [&](const std::string& campo, LigacaoCNV& l) {
        perguntas.push_back(campo + "|" + l.descricao + "|" + l.nomeCNV + "|" + l.inicio);
        if (campo == "NOME") return false;
        // linhas, colunas and selecao come in set and quadro unset. Setting quadro adds the "Q"
        // line.
        EXPECT_TRUE(l.linhas && l.colunas && l.selecao && !l.quadro);
        l.quadro = true;
        return true;
    };
    // "SEXO.CNV" is matched to the field SEXO. The name is written lower-case, and the description
    // is the field name in proper case ("Idade").
    const Linhas def = GeraDEF(dbf, {"NOME", "IDADE", "SEXO"}, {"idade.cnv", "SEXO.CNV"}, pergunta);
    // The description and its comma are padded to 19 characters and the field name to 10: "SEXO,"
    // plus 14 blanks is 19.
    const std::string corpo = "SEXO," + std::string(14, ' ') + "SEXO      ,1,sexo.cnv";
    EXPECT_EQ(def, (Linhas{";Defini\xE7\xF5"
                           "es para tabular o arquivo DADOS.DBF",
                           "Adados.dbf", "IIdade," + std::string(13, ' ') + "IDADE", "L" + corpo, "C" + corpo,
                           "S" + corpo, "Q" + corpo}));
    EXPECT_EQ(perguntas, (Linhas{"NOME|NOME||1", "SEXO|SEXO|SEXO.CNV|1"}));

    // The DEF and the CNV it names are read back by the tabulation's own readers.
    pasta.Grava("sexo.cnv", JuntaLinhas({"2 1", Cat(1, "Feminino", "F"), Cat(2, "Masculino", "M")}));
    // The DEF is named after the DBF, in the same folder, with an upper-case .DEF extension.
    const std::string arq = NomeDEFdoDBF(dbf);
    EXPECT_EQ(arq, pasta / "DADOS.DEF");
    GravaArquivoInteiro(arq, JuntaLinhas(def));
    DefTabulacao d;
    ASSERT_TRUE(LeDEF(d, arq));
    EXPECT_EQ(d.Titulo1, "Defini\xE7\xF5"
                         "es para tabular o arquivo DADOS.DBF");
    ASSERT_EQ(d.ListLinha.size(), 1u);
    EXPECT_EQ(d.ListColunas.size(), 2u);
    EXPECT_EQ(d.ListInicial.size(), 1u);
    ASSERT_EQ(d.ListIncr.size(), 2u);
    EXPECT_EQ(ListaArquivosDEF(d), Linhas{"DADOS.DBF"});
    TDimensao dim;
    ASSERT_TRUE(LeDimensao(d.ListLinha[0], MaximoLinhas, dim)) << ErroTabela;
    EXPECT_EQ(dim.Campo, "SEXO");
    // "M" maps to category 2, Masculino, in the CNV written at 115.
    EXPECT_EQ(Categoria("M", dim), 2);
    LiberaDimensao(dim);
    EXPECT_TRUE(msgs.Textos().empty());
}

TEST_F(FazDefTeste, DefLinksOnlyTickedFieldsAndSkipsEmptyCnvNames) {
    const std::string dbf = GravaDBF(pasta / "x.dbf",
                                     {Campo("UF", 'C', 2), Campo("DATA_OBITO", 'D', 8), Campo("VALOR_PAGO", 'N', 9, 2),
                                      Campo("DIAS", 'N', 3), Campo("VIVO", 'L', 1), Campo("OBS", 'M', 10)},
                                     {});
    auto pergunta = [](const std::string& campo, LigacaoCNV& l) {
        // With nomeCNV left empty, accepting the question still writes no line for VIVO.
        if (campo == "VIVO") return true; // OK with no CNV name: nothing written
        l.descricao = "Data do obito por extenso";
        l.nomeCNV = "Ano.CNV";
        l.inicio = "1";
        l.colunas = l.selecao = false;
        return true;
    };
    // Only listed fields are considered, so UF and DIAS are absent. "data_obito" is matched
    // without regard to case. OBS, the memo field, gets no line even though the callback would
    // have linked it.
    const Linhas def = GeraDEF(dbf, {"data_obito", "VALOR_PAGO", "VIVO", "OBS"}, {}, pergunta);
    EXPECT_EQ(def, (Linhas{";Defini\xE7\xF5"
                           "es para tabular o arquivo x.dbf",
                           "Ax.dbf", "IValor pago," + std::string(8, ' ') + "VALOR_PAGO",
                           "LData do obito por extenso,DATA_OBITO,1,ano.cnv"}));
    // A missing DBF gives an empty DEF.
    EXPECT_TRUE(GeraDEF(pasta / "falta.dbf", {}, {}, pergunta).empty());
    EXPECT_FALSE(msgs.Textos().empty()); // the reader said why
}

TEST_F(FazDefTeste, CnvPerFieldWithBlankValuesLoadsBack) {
    const std::string longo(60, 'x');
    const std::string dbf =
        GravaDBF(pasta / "Obitos.dbf",
                 {Campo("SEXO", 'C', 1), Campo("IDADE", 'N', 3), Campo("NOME", 'C', 60), Campo("CAUSA", 'C', 4)},
                 {{"M", "1", longo, "A1"},
                  {"F", "2", "ANA", "B;2"},
                  {"M", "3", "ANA", "A1"},
                  {"", "4", "", "C3"},
                  {"X", "5", "ZE", "A1"}},
                 {false, false, false, false, true});
    // IDADE is numeric and gets no CNV. "B;2" is refused and reported padded to the field width of
    // 4.
    const ResultadoCNV r = GeraCNVs(dbf, {"SEXO", "IDADE", "CAUSA"});
    EXPECT_EQ(r.arquivos, (Linhas{pasta / "sexo.cnv", pasta / "causa.cnv"}));
    EXPECT_EQ(r.recusados, Linhas{"B;2 "});
    EXPECT_FALSE(std::filesystem::exists(pasta / "nome.cnv"));

    // Deleted records count; a blank value ends its line with ',' to keep its blank.
    const std::string pad50(50, ' ');
    // Five records give four distinct values, sorted: blank, F, M, X. The fifth record is deleted
    // but still counted. Each value is the label, padded to 51, and again as the code. The header
    // gives the count, the width and "L".
    EXPECT_EQ(pasta.Le("sexo.cnv"), JuntaLinhas({"4 1 L", "      1   " + pad50 + " ,", "      2  F" + pad50 + "F",
                                                 "      3  M" + pad50 + "M", "      4  X" + pad50 + "X"}));
    EXPECT_EQ(pasta.Le("causa.cnv"), JuntaLinhas({"2 4 L", "      1  A1  " + std::string(47, ' ') + "A1  ,",
                                                  "      2  C3  " + std::string(47, ' ') + "C3  ,"}));

    DirTabelas = pasta.Caminho().string();
    TDimensao d;
    // A full path in the dimension line is used as given. At 189 the bare name is found through
    // DirTabelas.
    ASSERT_TRUE(LeDimensao(Dim("Sexo", "SEXO,1," + pasta / "sexo.cnv"), MaximoLinhas, d)) << ErroTabela;
    EXPECT_EQ(d.NumCategorias, 4);
    EXPECT_EQ(Categoria(" ", d), 1);
    EXPECT_EQ(Categoria("M", d), 3);
    // A value with no category maps to NumCategorias + 1, here 5.
    EXPECT_EQ(Categoria("Z", d), 5);
    LiberaDimensao(d);
    ASSERT_TRUE(LeDimensao(Dim("Causa", "CAUSA,1,causa.cnv"), MaximoLinhas, d)) << ErroTabela;
    EXPECT_EQ(Categoria("C3  ", d), 2);
    LiberaDimensao(d);

    // A long field's values are cut to 50 characters.
    GeraCNVs(dbf, {"NOME"});
    const Linhas nome = DivideLinhas(pasta.Le("nome.cnv"));
    ASSERT_EQ(nome.size(), 5u);
    // The width is cut from 60 to 50. nome[4] is category 4, the long value, which sorts after
    // blank, "ANA" and "ZE". It holds 50 'x's in the 51-wide label and 50 as the code.
    EXPECT_EQ(nome[0], "4 50 L");
    EXPECT_EQ(nome[4], "      4  " + std::string(50, 'x') + " " + std::string(50, 'x'));
    EXPECT_TRUE(msgs.Textos().empty());
}

// Values ending in control characters (NUL padding, a TAB) still load back, each in
// its own category; a value holding a line break cannot be a CNV line and is left out.
TEST_F(FazDefTeste, CnvValuesWithControlCharactersLoadBack) {
    const std::string dbf = GravaDBF(pasta / "Ctl.dbf", {Campo("COD", 'C', 2)},
                                     {{std::string("A\0", 2)}, {"A\t"}, {"AB"}, {"A\n"}, {std::string("\0\0", 2)}});
    // Of five values, the one with '\n' is refused, leaving four categories.
    const ResultadoCNV r = GeraCNVs(dbf, {"COD"});
    ASSERT_EQ(r.arquivos, Linhas{pasta / "cod.cnv"});
    EXPECT_EQ(r.recusados, Linhas{"A\n"});
    DirTabelas = pasta.Caminho().string();
    TDimensao d;
    ASSERT_TRUE(LeDimensao(Dim("Cod", "COD,1,cod.cnv"), MaximoLinhas, d)) << ErroTabela;
    EXPECT_EQ(d.NumCategorias, 4);
    std::set<std::int32_t> categorias;
    // Four distinct categories for the four values show that NUL and TAB endings are not merged or
    // stripped away.
    for (const std::string& v : {std::string("A\0", 2), std::string("A\t"), std::string("AB"), std::string("\0\0", 2)})
        categorias.insert(Categoria(v, d));
    EXPECT_EQ(categorias, (std::set<std::int32_t>{1, 2, 3, 4}));
    LiberaDimensao(d);
}

// A field name is a file name here: one that would leave the DBF's folder (or name no
// file) gets no table, and the user is told.
TEST_F(FazDefTeste, CnvOfAFieldWhoseNameIsAPathIsNotWritten) {
    const std::string dentro = pasta / "dados";
    std::filesystem::create_directory(dentro);
    // Writing "../FORA" as a CNV name would put fora.cnv in the folder above the DBF.
    const std::string dbf =
        GravaDBF(dentro + "/Nomes.dbf", {Campo("../FORA", 'C', 2), Campo("BOM", 'C', 2)}, {{"AB", "CD"}});
    const ResultadoCNV r = GeraCNVs(dbf, {"../FORA", "BOM"});
    // The CNV goes into the DBF's own folder, not the working directory. Exactly one message names
    // the refused field.
    EXPECT_EQ(r.arquivos, Linhas{dentro + "/bom.cnv"});
    EXPECT_FALSE(std::filesystem::exists(pasta / "fora.cnv"));
    ASSERT_EQ(msgs.Textos().size(), 1u);
    EXPECT_NE(msgs.Textos()[0].find("../FORA"), std::string::npos) << msgs.Textos()[0];
}

TEST_F(FazDefTeste, GeneratedCodesWithCommasSurviveTheCnvToolsAndLoad) {
    // With width 3, "A," is stored as "A, ". Each category has a single code, so splitting and
    // merging must leave the file byte for byte as generated.
    const std::string dbf = GravaDBF(pasta / "c.dbf", {Campo("COD", 'C', 3)}, {{"A,B"}, {"C D"}, {"A,"}});
    GeraCNVs(dbf, {"COD"});
    Linhas l = DivideLinhas(pasta.Le("cod.cnv"));
    const Linhas gerado = l;
    ExpandeCNV(l);
    EXPECT_EQ(l, gerado);
    CompactaCNV(l);
    EXPECT_EQ(l, gerado);
    DirTabelas = pasta.Caminho().string();
    TDimensao d;
    ASSERT_TRUE(LeDimensao(Dim("Cod", "COD,1,cod.cnv"), MaximoLinhas, d)) << ErroTabela;
    // Byte order puts "A, " before "A,B" because blank sorts below 'B'.
    EXPECT_EQ(Categoria("A, ", d), 1);
    EXPECT_EQ(Categoria("A,B", d), 2);
    EXPECT_EQ(Categoria("C D", d), 3);
    LiberaDimensao(d);
}

TEST_F(FazDefTeste, CnvFromACompressedFileReadsItsRecords) {
    const std::string dbf = GravaDBF(pasta / "uf.dbf", {Campo("UF", 'C', 2)}, {{"35"}, {"33"}, {"35"}, {"11"}});
    ASSERT_TRUE(ComprimeDBF(dbf, pasta / "UF.DBC", SemProgresso()).Ok());
    // The DBF is removed so that only the compressed file can supply the records.
    std::filesystem::remove(dbf);
    auto campos = CamposDoArquivo(pasta / "UF.DBC");
    ASSERT_TRUE(campos);
    EXPECT_EQ(ItemCampo(campos->at(0)), "UF         C 002 0");
    GeraCNVs(pasta / "UF.DBC", {"UF"});
    // With width 2 the label "11" is padded to 51 with 49 blanks: 48 here plus the one before the
    // code.
    const std::string p48(48, ' ');
    EXPECT_EQ(pasta.Le("uf.cnv"), JuntaLinhas({"3 2 L", "      1  11" + p48 + " 11", "      2  33" + p48 + " 33",
                                               "      3  35" + p48 + " 35"}));

    // A damaged stream writes nothing.
    std::string bytes = pasta.Le("UF.DBC");
    bytes.resize(bytes.size() - 3);
    // The stream is truncated by three bytes and a byte near the end is altered. The uf.cnv from
    // before is removed, so the existence check at 272 shows nothing new was written.
    bytes[bytes.size() - 2] ^= 0x55;
    pasta.Grava("RUIM.DBC", bytes);
    std::filesystem::remove(pasta / "uf.cnv");
    EXPECT_TRUE(GeraCNVs(pasta / "RUIM.DBC", {"UF"}).arquivos.empty());
    EXPECT_FALSE(std::filesystem::exists(pasta / "uf.cnv"));
    EXPECT_FALSE(msgs.Textos().empty());
}

// The loader reads the category count from four characters: a field of 10,000 or
// more distinct values gives a table of the first 9999, which loads back, and one
// message says how many distinct values were left out (repeats are not counted).
TEST_F(FazDefTeste, CnvGeneratorStopsAt9999CategoriesAndSaysHowManyWereLeftOut) {
    std::vector<Linhas> regs;
    // The values run from 200000 down to 189996: 10005 distinct six-digit strings.
    for (int i = 0; i < 10005; ++i)
        regs.push_back({std::to_string(200000 - i)});
    regs.push_back({"199999"});
    regs.push_back({"189996"}); // left out, and already counted
    const std::string dbf = GravaDBF(pasta / "grande.dbf", {Campo("COD", 'C', 6)}, regs);
    GeraCNVs(dbf, {"COD"});
    // The kept categories are the 9999 highest values, 190002 to 200000. The six lowest, 189996 to
    // 190001, are left out. The repeated 189996 is not counted twice.
    EXPECT_EQ(msgs.Textos(), Linhas{"cod.cnv: no m\xE1ximo 9999 categorias; 6 valores do campo COD ficaram de fora."});
    const Linhas l = DivideLinhas(pasta.Le("cod.cnv"));
    // The header plus 9999 category lines makes 10000 lines.
    ASSERT_EQ(l.size(), 10000u);
    EXPECT_EQ(l[0], "9999 6 L");

    DirTabelas = pasta.Caminho().string();
    TDimensao d;
    ASSERT_TRUE(LeDimensao(Dim("Cod", "COD,1,cod.cnv"), MaximoLinhas, d)) << ErroTabela;
    EXPECT_EQ(d.NumCategorias, 9999);
    EXPECT_EQ(Categoria("190002", d), 1);
    EXPECT_EQ(Categoria("200000", d), 9999);
    // 10000 is NumCategorias + 1, the unclassified slot.
    EXPECT_EQ(Categoria("190001", d), 10000); // left out: unclassified
    LiberaDimensao(d);
}

TEST(FazDef, RenumberingFollowsLabels) {
    Linhas l{";tabela de teste", "  9 1 L", Cat(7, "A", "1"), Cat(7, "A", "2"), Cat(0, "B", "3"), "; meio",
             Cat(0, "", "4"),    "",        Cat(5, "C", "5")};
    // Categories are renumbered by label in order of first appearance: both "A" lines become 1, B
    // becomes 2, C becomes 3. A line with an empty label stays in the category above it. Comments
    // and blank lines are kept, and the header takes the new count with its blanks trimmed.
    NumeraCNV(l);
    EXPECT_EQ(l, (Linhas{";tabela de teste", "3 1 L", Cat(1, "A", "1"), Cat(1, "A", "2"), Cat(2, "B", "3"), "; meio",
                         Cat(2, "", "4"), "", Cat(3, "C", "5")}));
    // A file with no header line is left unchanged.
    Linhas so{";nada"};
    NumeraCNV(so);
    EXPECT_EQ(so, Linhas{";nada"});
}

TEST(FazDef, MergingJoinsCodesOfOneCategoryUpTo240Characters) {
    const std::string c50(50, 'a');
    Linhas l{" 3 2 L ",      Cat(1, "Um", "01"),  Cat(1, "", "02,"),      Cat(1, "", "03 ;nota"),
             "; comentario", Cat(1, "", "04"),    Cat(2, "Dois", "05 ,"), Cat(2, "", "06"),
             "   ",          Cat(3, "Tres", c50), Cat(3, "", c50),        Cat(3, "", c50),
             Cat(3, "", c50)};
    // Adjacent lines of one category are merged with ','. A trailing ',' and a ";" note are
    // dropped, while "05 ," keeps its comma and so its blank. A comment line stops merging, so
    // "04" stays apart. The whitespace-only line is removed. A fourth 50-character code would
    // reach 263 characters, over 240, so it starts a new line.
    CompactaCNV(l);
    const std::string tres = Cat(3, "Tres", c50 + "," + c50 + "," + c50); // 60 + 152 = 212 < 241
    EXPECT_EQ(l, (Linhas{"3 2 L", Cat(1, "Um", "01,02,03"), "; comentario", Cat(1, "", "04"), Cat(2, "Dois", "05 ,06"),
                         tres, Cat(3, "", c50)}));

    // Splitting gives one code per line with the same first 60 columns, and back.
    Linhas e = l;
    ExpandeCNV(e);
    EXPECT_EQ(e[1], Cat(1, "Um", "01"));
    EXPECT_EQ(e[2], Cat(1, "Um", "02"));
    EXPECT_EQ(e[3], Cat(1, "Um", "03"));
    EXPECT_EQ(e[6], Cat(2, "Dois", "05 ,"));
    EXPECT_EQ(e[7], Cat(2, "Dois", "06"));
    CompactaCNV(e);
    EXPECT_EQ(e, l);

    // The 'x' in columns 4-7 is not a number, so merging throws. The list is left exactly as it
    // was.
    Linhas ruim{"2 2", Cat(1, "Um", "01"), "      x  Dois" + std::string(47, ' ') + "02", Cat(2, "", "03")};
    const Linhas antes = ruim;
    try {
        CompactaCNV(ruim);
        FAIL() << "no error";
    } catch (const ErroFatal& e) {
        EXPECT_STREQ(e.what(), "'   x' n\xE3o \xE9 um valor inteiro v\xE1lido");
    }
    EXPECT_EQ(ruim, antes);
}

TEST(FazDef, SplittingOneCodePerLine) {
    // A category with no codes stays as one line with its label's trailing blanks dropped. The
    // empty code between ",," is skipped.
    Linhas l{"2 2", Cat(1, "Um", "01,02,03"), Cat(2, "Dois"), Cat(3, "Tres", "04,,05"), ";fim"};
    ExpandeCNV(l);
    EXPECT_EQ(l, (Linhas{"2 2", Cat(1, "Um", "01"), Cat(1, "Um", "02"), Cat(1, "Um", "03"), "      2  Dois",
                         Cat(3, "Tres", "04"), ";fim"}));
}

TEST(FazDef, SplittingFixedWidthCodesKeepsCommasInsideThem) {
    // Width 5 codes are read five characters at a time, so a ',' inside one is part of it.
    Linhas l{"2 5 L", Cat(1, "Um", "AB,CD,EF GH,XY-ZZ-XY-ZZ"), Cat(2, "Dois", "12345,6")};
    ExpandeCNV(l);
    EXPECT_EQ(l, (Linhas{"2 5 L", Cat(1, "Um", "AB,CD"), Cat(1, "Um", "EF GH"), Cat(1, "Um", "XY-ZZ-XY-ZZ"),
                         Cat(2, "Dois", "12345"), Cat(2, "Dois", "6")}));
    // Codes that do not follow the form are split at every ','.
    Linhas c{"1 3 L", Cat(1, "Um", "1,22,333")};
    ExpandeCNV(c);
    EXPECT_EQ(c, (Linhas{"1 3 L", Cat(1, "Um", "1"), Cat(1, "Um", "22"), Cat(1, "Um", "333")}));
}

TEST(FazDef, CaseCommands) {
    struct Caso {
        std::string entrada, proprio;
    } casos[] = {
        {"JOS\xC9 DA SILVA E SOUZA", "Jos\xE9 da Silva e Souza"},
        {"maria das dores dos anjos", "Maria das Dores dos Anjos"},
        {"E AGORA OU NUNCA", "E Agora ou Nunca"},
        {"IR \xC0 PRAIA AO SOL", "Ir \xE0 Praia ao Sol"},
        {"ANA D'\xC1VILA DE", "Ana d'\xC1vila De"},
        {"RUA 25 DE MAR\xC7O", "Rua 25 de Mar\xE7o"},
        {"", ""},
    };
    // Each word is capitalised. The joining words da, das, dos, de, e, ou, ao and à go lower-case,
    // except as the first or last word. After "d'", the next letter is upper-case. The text is
    // Latin-1 bytes.
    for (const auto& c : casos)
        EXPECT_EQ(NomeProprio(c.entrada), c.proprio) << c.entrada;
    EXPECT_EQ(ParaMaiusculas("a\xE7\xE3o x"), "A\xC7\xC3O X");
    EXPECT_EQ(ParaMinusculas("A\xC7\xC3O X"), "a\xE7\xE3o x");
}

TEST(FazDef, PrintedPagesHoldOneLineMoreOnTheFirst) {
    const Linhas l{"a", "b", "c", "d", "e", "f"};
    // Each page begins with three empty lines and pages are separated by "\f". The first page
    // holds three lines and later pages two.
    EXPECT_EQ(LinhasImpressao(l, 2),
              (Linhas{"", "", "", "a", "b", "c", "\f", "", "", "", "d", "e", "\f", "", "", "", "f"}));
    EXPECT_EQ(LinhasImpressao({}, 5), (Linhas{"", "", ""}));
    // With 0 lines per page there is no paging: three blanks plus the six lines.
    EXPECT_EQ(LinhasImpressao(l, 0).size(), 9u);
}

TEST(FazDef, LinesSplitOnAnyLineEnd) {
    // CRLF, LF and CR all end a line. A final line end does not add an empty line, but a blank
    // line between two line ends is kept.
    EXPECT_EQ(DivideLinhas("a\r\nb\nc\rd\r\n"), (Linhas{"a", "b", "c", "d"}));
    EXPECT_EQ(DivideLinhas("a\r\n\r\nb"), (Linhas{"a", "", "b"}));
    EXPECT_TRUE(DivideLinhas("").empty());
    // JuntaLinhas ends every line with CRLF, the last one included.
    EXPECT_EQ(JuntaLinhas({"a", ""}), "a\r\n\r\n");
}

} // namespace
} // namespace dorvan

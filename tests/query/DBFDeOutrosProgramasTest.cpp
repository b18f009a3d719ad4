// Files other programs write (names padded with blanks, other code pages, memos in
// .DBT and .FPT files, the binary fields of the later versions) read through SQL over
// their folder, through the browser and as a table, every value compared with an
// outside reader, python3-dbfread.
#include "data/ArquivosDBFTeste.h"
#include "data/CampoTeste.h"
#include "data/LeDBF32.h"
#include "platform/Mensagens.h"
#include "platform/Texto1252.h"
#include "query/BancoPadrao.h"
#include "query/NavegaDBF.h"
#include "support/ApoioTeste.h"
#include "table/ImportacaoTabela.h"
#include "table/TabelaArquivo.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace dorvan {
namespace {

namespace fs = std::filesystem;
using teste::Bytes32;
using teste::Bytes64;
using teste::BytesDuplo;
using teste::CampoBruto;
using teste::MontaDBF;
using teste::OpcoesDBF;
using Linha = std::vector<std::string>;

// Every live record as dbfread reads it, one line per record after the line of field
// names: NULL for None, numbers as Python writes them, dates ISO, bytes in hex.
constexpr const char* ScriptDbfread = R"(import sys, datetime, decimal, dbfread
sys.stdout.reconfigure(encoding='utf-8')
t = dbfread.DBF(sys.argv[1], encoding=sys.argv[2], ignore_missing_memofile=True)
campos = [f for f in t.fields if f.type != '0']
def texto(v):
    if v is None: return 'NULL'
    if isinstance(v, bool): return str(int(v))
    if isinstance(v, int): return str(v)
    if isinstance(v, (float, decimal.Decimal)): return repr(float(v))
    if isinstance(v, datetime.datetime): return v.isoformat(' ', 'milliseconds' if v.microsecond else 'seconds')
    if isinstance(v, datetime.date): return v.isoformat()
    if isinstance(v, bytes): return '0x' + v.hex()
    return v if v != '' else 'NULL'  # a blank text is no value to SQL
def limpa(s): return s.replace('\\', '\\\\').replace('|', '\\p').replace('\n', '\\n').replace('\r', '\\r')
print('|'.join(f.name.rstrip() for f in campos))
for r in t:
    print('|'.join(limpa(texto(r[f.name])) for f in campos))
)";

std::string Limpa(const std::string& s) {
    std::string r;
    for (char c : s) {
        if (c == '\\') r += "\\\\";
        else if (c == '|') r += "\\p";
        else if (c == '\n') r += "\\n";
        else if (c == '\r') r += "\\r";
        else r += c;
    }
    return r;
}

std::vector<std::string> Divide(const std::string& linha) {
    std::vector<std::string> r(1);
    for (char c : linha)
        if (c == '|')
            r.emplace_back();
        else
            r.back() += c;
    return r;
}

// Two texts of one value: numbers are equal as numbers ("5" and "5.0"), the rest as text.
bool MesmoValor(const std::string& a, const std::string& b) {
    double x = 0, y = 0;
    auto [pa, ea] = std::from_chars(a.data(), a.data() + a.size(), x);
    auto [pb, eb] = std::from_chars(b.data(), b.data() + b.size(), y);
    if (!a.empty() && !b.empty() && ea == std::errc() && eb == std::errc() && pa == a.data() + a.size() &&
        pb == b.data() + b.size())
        return x == y;
    return a == b;
}

class DBFDeOutrosProgramas : public ::testing::Test {
protected:
    void SetUp() override {
        teste::GaranteAplicacao();
        dados = pasta.Caminho() / "dados";
        fs::create_directories(dados);
        motor.DefineFontePadrao(FonteArquivosDBF([this] { return cp850; }));
        ASSERT_EQ(motor.Inicia(), 0);
        motor.AdicionaAliasPadrao("Outros", dados.string());
        std::ofstream(pasta.Caminho() / "le.py") << ScriptDbfread;
    }
    void Grava(const std::string& nome, const std::string& bytes) {
        std::ofstream f(dados / nome, std::ios::binary);
        f << bytes;
    }
    // dbfread's field names and records, in 1252.
    std::vector<Linha> PeloDbfread(const std::string& arquivo, const std::string& codificacao) {
        std::string saida;
        EXPECT_EQ(teste::Executa("/usr/bin/python3 " + (pasta.Caminho() / "le.py").string() + " " +
                                     (dados / arquivo).string() + " " + codificacao,
                                 &saida),
                  0)
            << saida;
        std::vector<Linha> r;
        std::size_t i = 0;
        while (i < saida.size()) {
            const std::size_t fim = saida.find('\n', i);
            r.push_back(Divide(DeUtf8(saida.substr(i, fim - i))));
            i = fim == std::string::npos ? saida.size() : fim + 1;
        }
        return r;
    }
    // The column names and rows SQL gives; objects (blobs) in hex as dbfread writes them.
    std::vector<Linha> PeloSQL(const std::string& tabela) {
        std::vector<Linha> r{motor.NomesCampos("Outros", tabela)};
        std::string lista;
        for (const auto& c : r[0])
            lista += (lista.empty() ? "" : ", ") + ("case typeof(\"" + c + "\") when 'blob' then '0x' || lower(hex(\"" +
                                                    c + "\")) else \"" + c + "\" end");
        ConsultaBD q(motor);
        q.DatabaseName = "Outros";
        q.SQL = {"select " + lista + " from \"" + tabela + "\""};
        q.Abre();
        for (; !q.Fim(); q.Proximo()) {
            Linha l;
            for (int i = 0; i < q.NumCampos(); ++i)
                l.push_back(q.Nulo(i) ? "NULL" : Limpa(q.Texto(i)));
            r.push_back(l);
        }
        return r;
    }
    void Compara(const std::string& arquivo, const std::string& codificacao, std::size_t registros) {
        const std::string tabela = fs::path(arquivo).stem().string();
        const std::vector<Linha> esperado = PeloDbfread(arquivo, codificacao);
        const std::vector<Linha> lido = PeloSQL(tabela);
        ASSERT_EQ(esperado.size(), registros + 1) << arquivo;
        ASSERT_EQ(lido.size(), esperado.size()) << arquivo;
        EXPECT_EQ(lido[0], esperado[0]) << arquivo;
        for (std::size_t r = 1; r < esperado.size(); ++r) {
            ASSERT_EQ(lido[r].size(), esperado[r].size()) << arquivo << " record " << r;
            for (std::size_t c = 0; c < esperado[r].size(); ++c)
                EXPECT_TRUE(MesmoValor(lido[r][c], esperado[r][c]))
                    << arquivo << " record " << r << " column " << esperado[0][c] << ": SQL " << lido[r][c]
                    << ", dbfread " << esperado[r][c];
        }
    }
    std::string ErroDe(const std::string& sql) {
        ConsultaBD q(motor);
        q.DatabaseName = "Outros";
        q.SQL = {sql};
        try {
            q.Abre();
        } catch (const ErroBD& e) {
            return e.what();
        }
        return "sem erro";
    }

    teste::PastaTemporaria pasta;
    fs::path dados;
    bool cp850 = false;
    MotorBD motor{pasta / "Aliases.ini"};
};

// A FoxPro file with every binary field, a memo file of 64-byte blocks and the
// system field of null flags.
void FoxPro(const fs::path& pasta, const std::string& nome) {
    std::vector<std::uint32_t> b;
    const std::string fpt = teste::MontaFPT({{1, "Texto do memo\r\ncom duas linhas e acentua\xE7\xE3o"},
                                             {2, std::string("\x01\x02\x00\xFF objeto", 11)},
                                             {1, std::string(150, 'x') + " longo"}},
                                            64, b);
    const std::string nulo(1, '\0');
    const std::vector<std::string> regs{
        " " + Bytes32(1) + BytesDuplo(3.14159) + Bytes64(123456) + Bytes32(2451545) + Bytes32(0) + Bytes32(b[0]) +
            Bytes32(b[1]) + nulo,
        " " + Bytes32(static_cast<std::uint32_t>(-7)) + BytesDuplo(-0.1) + Bytes64(static_cast<std::uint64_t>(-50000)) +
            Bytes32(2460341) + Bytes32(45296789) + Bytes32(0) + Bytes32(0) + nulo,
        "*" + Bytes32(99) + BytesDuplo(99) + Bytes64(99) + Bytes32(2451545) + Bytes32(0) + Bytes32(0) + Bytes32(0) +
            nulo,
        " " + Bytes32(2147483647) + BytesDuplo(1e300) + Bytes64(0) + Bytes32(0) + Bytes32(0) + Bytes32(b[2]) +
            Bytes32(0) + nulo,
    };
    OpcoesDBF o;
    o.versao = 0x30;
    o.idioma = 0x03;
    std::ofstream(pasta / (nome + ".DBF"), std::ios::binary)
        << MontaDBF({{"CODIGO", 'I', 4},
                     {"VALOR", 'B', 8, 2},
                     {"PRECO", 'Y', 8, 4},
                     {"QUANDO", 'T', 8},
                     {"OBS", 'M', 4},
                     {"FOTO", 'G', 4},
                     {"_NullFlags", '0', 1}},
                    regs, o);
    std::ofstream(pasta / (nome + ".FPT"), std::ios::binary) << fpt;
}

TEST_F(DBFDeOutrosProgramas, EveryValueOfSuchFilesIsWhatDbfreadReads) {
    using namespace std::string_literals;
    // Names padded with blanks, and text in 1252 with the bytes 0x80-0x9F.
    OpcoesDBF win;
    win.idioma = 0x57;
    auto esq = [](std::string v, std::size_t n) { return v + std::string(n - v.size(), ' '); };
    auto dir = [](std::string v, std::size_t n) { return std::string(n - v.size(), ' ') + v; };
    Grava("BRANCOS.DBF",
          MontaDBF({{"IDADE     ", 'N', 3}, {"NOME      ", 'C', 12}, {"PESO  ", 'N', 6, 2}},
                   {dir("5", 3) + esq("Jo\x9E\x65 \x80\x93x\x94", 12) + dir("12.50", 6),
                    dir("42", 3) + esq("Ana", 12) + dir("-0.25", 6), dir("17", 3) + esq("", 12) + dir("", 6)},
                   win));
    // Code page 850 by its language byte, and by the setting for byte 0.
    OpcoesDBF oem;
    oem.idioma = 0x02;
    Grava("OEM.DBF", MontaDBF({{"NOME", 'C', 10}}, {"Concei\x87\xC6o", "S\xC6o Jos\x82"}, oem));
    Grava("ZERO.DBF", MontaDBF({{"NOME", 'C', 10}}, {"Concei\x87\xC6o", "\x80\x93"}, OpcoesDBF{}));
    // dBASE III and IV memos.
    std::vector<std::uint32_t> b3, b4;
    const std::string dbt3 = teste::MontaDBT3({"Primeira linha\r\nsegunda", std::string(700, 'm') + " fim", "a\xE7\xE3o"}, b3);
    OpcoesDBF v83;
    v83.versao = 0x83;
    v83.idioma = 0x03;
    auto ptr = [](std::uint32_t n) {
        std::string s = std::to_string(n);
        return std::string(10 - s.size(), ' ') + s;
    };
    Grava("MEMO3.DBF", MontaDBF({{"COD", 'C', 3}, {"OBS", 'M', 10}},
                                {"001" + ptr(b3[0]), "002" + ptr(b3[1]), "003" + std::string(10, ' '), "004" + ptr(b3[2])},
                                v83));
    Grava("MEMO3.DBT", dbt3);
    const std::string dbt4 = teste::MontaDBT4({"Texto do dBASE IV", std::string(600, 'q')}, b4);
    OpcoesDBF v8b = v83;
    v8b.versao = 0x8B;
    Grava("MEMO4.DBF", MontaDBF({{"COD", 'C', 3}, {"OBS", 'M', 10}},
                                {"001" + ptr(b4[0]), "002" + std::string(10, ' '), "003" + ptr(b4[1])}, v8b));
    Grava("memo4.dbt", dbt4);
    // A memo field whose memo file is not there.
    Grava("SEMMEMO.DBF", MontaDBF({{"COD", 'C', 3}, {"OBS", 'M', 10}}, {"001" + ptr(1)}, v83));
    FoxPro(dados, "FOX");

    Compara("BRANCOS.DBF", "cp1252", 3);
    Compara("OEM.DBF", "cp850", 2);
    Compara("ZERO.DBF", "cp1252", 2);
    cp850 = true;
    Compara("ZERO.DBF", "cp850", 2);
    Compara("MEMO3.DBF", "cp1252", 4);
    Compara("MEMO4.DBF", "cp1252", 3);
    Compara("SEMMEMO.DBF", "cp1252", 1);
    Compara("FOX.DBF", "cp1252", 3);

    // Names without their blanks are names a query can use.
    ConsultaBD q(motor);
    q.DatabaseName = "Outros";
    q.SQL = {"select nome from brancos where IDADE > 10 and peso < 0"};
    q.Abre();
    ASSERT_FALSE(q.Fim());
    EXPECT_EQ(q.Texto(0), "Ana");
    // An integer of a FoxPro file is a number to SQL, its date-time a text it can compare.
    q.SQL = {"select sum(codigo), count(*) from fox where quando > '2000-01-02'"};
    q.Abre();
    EXPECT_EQ(q.Texto(0), "-7");
    EXPECT_EQ(q.Texto(1), "1");
}

// What dbfread leaves undecided or gets wrong: a memo block the file does not have is
// no value, never the pointer's text or an empty memo.
TEST_F(DBFDeOutrosProgramas, AMemoBlockTheFileDoesNotHaveIsNull) {
    std::vector<std::uint32_t> b3, bf;
    OpcoesDBF v83;
    v83.versao = 0x83;
    Grava("BURACO.DBF", MontaDBF({{"OBS", 'M', 10}}, {"        99", "         1", "       abc"}, v83));
    Grava("BURACO.DBT", teste::MontaDBT3({"um"}, b3));
    OpcoesDBF vfp;
    vfp.versao = 0x30;
    Grava("VFP.DBF", MontaDBF({{"OBS", 'M', 4}}, {Bytes32(1000), Bytes32(8)}, vfp));
    Grava("VFP.FPT", teste::MontaFPT({{1, "oito"}}, 64, bf));
    ASSERT_EQ(bf[0], 8u);
    std::vector<Linha> r = PeloSQL("BURACO");
    EXPECT_EQ(r, (std::vector<Linha>{{"OBS"}, {"NULL"}, {"um"}, {"NULL"}}));
    r = PeloSQL("VFP");
    EXPECT_EQ(r, (std::vector<Linha>{{"OBS"}, {"NULL"}, {"oito"}}));
}

TEST_F(DBFDeOutrosProgramas, AFileWithNoFieldsIsNamedInTheMessage) {
    Grava("VAZIO.DBF", MontaDBF({}, {}));
    EXPECT_EQ(motor.NomesTabelas("Outros", "*.*"), (std::vector<std::string>{"VAZIO"}));
    const std::string erro = ErroDe("select * from vazio");
    EXPECT_NE(erro.find((dados / "VAZIO.DBF").string()), std::string::npos) << erro;
}

// The structure report's date of last update: what dbfread makes of the header's bytes
// when that is a day that has already been; else the bytes, said to be no such date
// (a year byte of 224 is 2124 to dbfread).
TEST_F(DBFDeOutrosProgramas, TheHeaderDateIsShownOnlyWhenItCanBeTheDayOfTheLastUpdate) {
    struct Caso {
        std::uint8_t ano, mes, dia;
        std::string linha;
    };
    const Caso casos[] = {
        {124, 9, 29, "29/9/2024"},
        {95, 7, 26, "26/7/1995"},
        {17, 10, 13, "13/10/2017"},
        {224, 9, 29, "inv\xE1lida (bytes do cabe\xE7" "alho: ano 224, m\xEAs 9, dia 29)"},
        {116, 2, 30, "inv\xE1lida (bytes do cabe\xE7" "alho: ano 116, m\xEAs 2, dia 30)"},
        {0, 0, 0, "inv\xE1lida (bytes do cabe\xE7" "alho: ano 0, m\xEAs 0, dia 0)"},
    };
    std::ofstream(pasta.Caminho() / "data.py")
        << "import sys, datetime, dbfread\n"
           "d = dbfread.DBF(sys.argv[1]).date\n"
           "print('' if d is None or d > datetime.date.today() else '%d/%d/%d' % (d.day, d.month, d.year))\n";
    for (const Caso& c : casos) {
        OpcoesDBF o;
        o.ano = c.ano;
        o.mes = c.mes;
        o.dia = c.dia;
        Grava("DATA.DBF", MontaDBF({{"A", 'C', 1}}, {"x"}, o));
        dbfRecord h;
        OpenDBF(h, (dados / "DATA.DBF").string(), true);
        ASSERT_EQ(h.Estado, 1);
        const std::vector<std::string> info = InformacaoDBF(h, 0);
        EXPECT_EQ(info[3], "Data atualiza\xE7\xE3o = " + c.linha) << int(c.ano);
        std::string porDbfread;
        ASSERT_EQ(teste::Executa("/usr/bin/python3 " + (pasta.Caminho() / "data.py").string() + " " +
                                     (dados / "DATA.DBF").string(),
                                 &porDbfread),
                  0);
        porDbfread.pop_back();
        EXPECT_EQ(porDbfread, c.linha.starts_with("inv") ? "" : c.linha) << int(c.ano);
    }
    // Without fields there is no table to create: the report ends with the structure.
    Grava("NADA.DBF", MontaDBF({}, {"", "", ""}));
    dbfRecord h;
    OpenDBF(h, (dados / "NADA.DBF").string(), true);
    ASSERT_EQ(h.Estado, 1);
    const std::vector<std::string> info = InformacaoDBF(h, 0);
    EXPECT_EQ(info[4], "Num. Registros   = 3");
    EXPECT_EQ(info.back(), "Estrutura:");
}

// "Abrir tabela" of a file with records and no fields: nothing to choose, and the
// user is told (R refuses such a file; dbfread gives its records without values).
TEST_F(DBFDeOutrosProgramas, AFileWithNoFieldsIsNoTableAndTheUserIsTold) {
    Grava("NADA.DBF", MontaDBF({}, {"", "", ""}));
    const std::string arquivo = (dados / "NADA.DBF").string();
    MensagensRoteiro msgs;
    UsaMensagens usa(msgs);
    TabelaResultados t;
    bool perguntou = false;
    EXPECT_FALSE(LeDBFComoTabela(
        t, arquivo,
        [&](const std::vector<std::string>&) {
            perguntou = true;
            return std::optional<EscolhaCamposDBF>();
        },
        false));
    EXPECT_FALSE(perguntou);
    EXPECT_EQ(t.NumLinhas, 0);
    ASSERT_EQ(msgs.Textos().size(), 1u);
    EXPECT_EQ(msgs.Textos()[0],
              "O arquivo " + arquivo + " n\xE3o tem campos: seus 3 registros n\xE3o t\xEAm valores para a tabela.");
    std::string saida;
    EXPECT_NE(teste::Executa("Rscript --vanilla -e 'foreign::read.dbf(\"" + arquivo + "\")' 2>&1", &saida), 0);
    EXPECT_NE(saida.find("no fields"), std::string::npos) << saida;
    EXPECT_EQ(teste::Executa("/usr/bin/python3 -c 'import dbfread; t = dbfread.DBF(\"" + arquivo +
                                 "\"); print(len(t.fields), len(list(t)))'",
                             &saida),
              0);
    EXPECT_EQ(saida, "0 3\n");
    // One record is said in the singular.
    Grava("UM.DBF", MontaDBF({}, {""}));
    msgs.Limpa();
    EXPECT_FALSE(LeDBFComoTabela(t, (dados / "UM.DBF").string(), {}, false));
    ASSERT_EQ(msgs.Textos().size(), 1u);
    EXPECT_NE(msgs.Textos()[0].find(": seu 1 registro n\xE3o tem valores"), std::string::npos) << msgs.Textos()[0];
}

// "Incluir apenas campos numéricos" keeps every field R reads as numbers (F as well as
// N, and the binary numbers of the later versions), and only those.
TEST_F(DBFDeOutrosProgramas, OnlyNumberFieldsKeepsEveryFieldRReadsAsNumbers) {
    auto dir = [](std::string v, std::size_t n) { return std::string(n - v.size(), ' ') + v; };
    Grava("NUMEROS.DBF", MontaDBF({{"COD", 'C', 3}, {"AREA", 'N', 12, 3}, {"LENGTH", 'F', 20, 5}, {"NOME", 'C', 6},
                                   {"QUANDO", 'D', 8}, {"OK", 'L', 1}, {"CONTA", 'N', 4}},
                                  {"001" + dir("1.111049E-01", 12) + dir("1.42948681360561E+03", 20) + "Ashe  " +
                                       "19950726" + "T" + dir("12", 4),
                                   "002" + dir("2.5", 12) + dir("7369.61278", 20) + "Bertie" + "20000101" + "F" +
                                       dir("7", 4)}));
    const std::string arquivo = (dados / "NUMEROS.DBF").string();
    std::string numericosR;
    ASSERT_EQ(teste::Executa("Rscript --vanilla -e 'd <- foreign::read.dbf(\"" + arquivo +
                                 "\"); cat(names(d)[sapply(d, is.numeric)], sep=\",\"); cat(\"|\"); "
                                 "cat(sprintf(\"%.17g\", unlist(d[sapply(d, is.numeric)])), sep=\",\")' 2>&1",
                             &numericosR),
              0)
        << numericosR;
    TabelaResultados t;
    ASSERT_TRUE(LeDBFComoTabela(
        t, arquivo, [](const std::vector<std::string>&) { return std::optional<EscolhaCamposDBF>({1, 1, true}); },
        false));
    std::string nomes, valores;
    for (int c = 1; c <= t.NumColunas(); ++c) {
        nomes += (c > 1 ? "," : "") + t.NomeColuna(c);
        for (int r = 1; r <= t.NumLinhas; ++r) {
            char b[40];
            std::snprintf(b, sizeof b, "%.17g", t.Dado(c, r));
            valores += (valores.empty() ? "" : ",") + std::string(b);
        }
    }
    EXPECT_EQ(nomes + "|" + valores, numericosR);
    EXPECT_EQ(nomes, "AREA,LENGTH,CONTA");
    // A FoxPro file's integer, double and currency are numbers too; its date-time and memo are not.
    FoxPro(dados, "FOX");
    LiberaTabela(t);
    ASSERT_TRUE(LeDBFComoTabela(
        t, (dados / "FOX.DBF").string(),
        [](const std::vector<std::string>&) { return std::optional<EscolhaCamposDBF>({1, 1, true}); }, false));
    nomes.clear();
    for (int c = 1; c <= t.NumColunas(); ++c) nomes += (c > 1 ? "," : "") + t.NomeColuna(c);
    EXPECT_EQ(nomes, "CODIGO,VALOR,PRECO");
}

// The browser and "Abrir tabela" take the same values as SQL.
TEST_F(DBFDeOutrosProgramas, TheBrowserAndTheTableReadTheSameValues) {
    FoxPro(dados, "FOX");
    dbfRecord h;
    OpenDBF(h, (dados / "FOX.DBF").string(), true);
    ASSERT_EQ(h.Estado, 1);
    ASSERT_EQ(h.NumCampos, 6); // no column for the null flags
    const std::vector<Linha> esperado{
        {"1", "3.14159", "12.3456", "2000-01-01 00:00:00", "Texto do memo\r\ncom duas linhas e acentua\xE7\xE3o", ""},
        {"-7", "-0.1", "-5.0000", "2024-01-31 12:34:56.789", "", ""},
    };
    for (int r = 1; r <= 2; ++r) {
        readDBF(h, r);
        for (int i = 1; i <= 6; ++i)
            EXPECT_EQ(TextoCampo(h, i, false), esperado[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(i - 1)])
                << "record " << r << " field " << h.Campo(i).Nome;
    }
    // The CSV handed to R: the numbers and date-times, no memo text.
    GravaCSVDBF(h, false);
    std::ifstream csv(dados / "FOX.csv", std::ios::binary);
    const std::string linhas((std::istreambuf_iterator<char>(csv)), std::istreambuf_iterator<char>());
    EXPECT_EQ(linhas, "\"CODIGO\",\"VALOR\",\"PRECO\",\"QUANDO\",\"OBS\",\"FOTO\"\r\n"
                      "1,3.14159,12.3456,\"2000-01-01 00:00:00\",,\r\n"
                      "-7,-0.1,-5.0000,\"2024-01-31 12:34:56.789\",,\r\n"
                      "2147483647,1e+300,0.0000,,,\r\n");
    // The SQL script: the same numbers and date-times, read back by sqlite3.
    const std::string script = GravaSQLDBF(h, false);
    std::string lido;
    ASSERT_EQ(teste::Executa("sqlite3 -separator '|' :memory: '.read " + script +
                                 "' \"select codigo, printf('%.6g', valor), printf('%.4f', preco), quando from fox\" 2>&1",
                             &lido),
              0)
        << lido;
    EXPECT_EQ(lido, "1|3.14159|12.3456|2000-01-01 00:00:00\n"
                    "-7|-0.1|-5.0000|2024-01-31 12:34:56.789\n"
                    "2147483647|1e+300|0.0000|\n");
    CloseDBF(h);

    TabelaResultados t;
    ASSERT_TRUE(LeDBFComoTabela(
        t, (dados / "FOX.DBF").string(),
        [](const std::vector<std::string>& nomes) {
            EXPECT_EQ(nomes, (std::vector<std::string>{"CODIGO", "VALOR", "PRECO", "QUANDO", "OBS", "FOTO"}));
            return std::optional<EscolhaCamposDBF>(EscolhaCamposDBF{1, 1, false});
        },
        false));
    ASSERT_GE(t.NumColunas(), 3);
    EXPECT_EQ(t.NomeColuna(1), "CODIGO");
    // The table takes deleted records too, as it always has.
    EXPECT_DOUBLE_EQ(t.Coluna(1).Total, 1 - 7 + 99 + 2147483647.0);
    EXPECT_DOUBLE_EQ(t.Coluna(3).Total, 12.3456 - 5 + 0.0099);

    // Rows from the file keyed by its integer, and its double summed into them.
    TabelaResultados u;
    std::vector<int> escolhas{1, 3, 1};
    auto escolhe = [&](const std::vector<std::string>&, const std::string&) {
        const int e = escolhas.front();
        escolhas.erase(escolhas.begin());
        return e;
    };
    ASSERT_TRUE(CriaLinhasDBF(u, (dados / "FOX.DBF").string(), escolhe, [] { return true; }, false));
    ASSERT_EQ(u.NumLinhas, 4); // deleted records too, as always
    // The integer's code as an N field as wide as any such integer holds it.
    EXPECT_EQ(u.TamCodigo, 11);
    EXPECT_EQ(u.Rotulo(1), "          1 12.3456");
    EXPECT_EQ(u.Rotulo(2), "         -7 -5.0000");
    ASSERT_TRUE(IncluiCamposDBF(
        u, (dados / "FOX.DBF").string(), escolhe,
        [](const std::vector<std::string>&, const std::string&) { return std::vector<int>{2}; }, false));
    EXPECT_DOUBLE_EQ(u.Dado(1, 1), 3.14159);
    EXPECT_DOUBLE_EQ(u.Dado(1, 2), -0.1);
}

// The browser's append from such a file into one of this program's files in code page
// 850: each value goes in as the other file holds it, what no field here can hold is
// left empty and told.
TEST_F(DBFDeOutrosProgramas, AnAppendFromSuchAFileTakesItsValues) {
    FoxPro(dados, "FOX");
    const std::string alvo = (dados / "ALVO.DBF").string();
    {
        dbfRecord h;
        CreateDBF(h, alvo,
                  {teste::Campo("CODIGO", 'N', 6), teste::Campo("VALOR", 'N', 18, 4), teste::Campo("PRECO", 'N', 12, 4),
                   teste::Campo("QUANDO", 'D', 8), teste::Campo("OBS", 'C', 60)},
                  2);
        CloseDBF(h);
    }
    MensagensRoteiro msgs;
    UsaMensagens usa(msgs);
    dbfRecord h;
    OpenDBF(h, alvo);
    EXPECT_EQ(AcrescentaDeDBF(h, (dados / "FOX.DBF").string(), false), 3);
    CloseDBF(h);
    // 2147483647 does not fit in CODIGO's 6 digits.
    ASSERT_EQ(msgs.Textos().size(), 1u);
    EXPECT_NE(msgs.Textos()[0].find("CODIGO"), std::string::npos) << msgs.Textos()[0];

    const std::vector<Linha> fonte = PeloDbfread("FOX.DBF", "cp1252");
    const std::vector<Linha> lido = PeloDbfread("ALVO.DBF", "cp850");
    ASSERT_EQ(fonte.size(), 4u);
    ASSERT_EQ(lido.size(), 4u);
    ASSERT_EQ(lido[0], (Linha{"CODIGO", "VALOR", "PRECO", "QUANDO", "OBS"}));
    for (std::size_t r = 1; r < 4; ++r) {
        for (std::size_t c = 0; c < 5; ++c) {
            std::string esperado = fonte[r][c];
            if (lido[0][c] == "QUANDO" && esperado != "NULL") esperado.resize(10); // the date of the date-time
            if (lido[0][c] == "OBS") esperado = esperado.substr(0, 60);
            if (r == 3 && lido[0][c] == "CODIGO") esperado = "NULL";
            EXPECT_TRUE(MesmoValor(lido[r][c], esperado))
                << "record " << r << " " << lido[0][c] << ": appended " << lido[r][c] << ", dbfread " << esperado;
        }
    }
}

// Appends into a file of a later version: its binary fields take the values as their
// types hold them, never the blanks or the text of the line (which read as numbers).
// A file whose writer cut long names to the same 10 characters, appended into a copy
// of its own structure: every field takes its own values, as dbfread reads them field
// by field from both files.
TEST_F(DBFDeOutrosProgramas, AnAppendIntoACopyOfAStructureWithRepeatedNamesKeepsEachFieldsValues) {
    Grava("REPETE.DBF", MontaDBF({{"ID", 'N', 3}, {"Z600701190", 'N', 1}, {"Z600701190", 'N', 1},
                                  {"Z600701190", 'N', 1}, {"NOME", 'C', 4}, {"nome", 'C', 4}},
                                 {"  1100Ana Bia ", "  2010Caio    ", "  3001    Davi"}));
    const std::string fonte = (dados / "REPETE.DBF").string(), copia = (dados / "COPIA.DBF").string();
    {
        dbfRecord h;
        OpenDBF(h, fonte, true);
        CopiaEstrutura(h, copia);
    }
    dbfRecord h;
    OpenDBF(h, copia);
    ASSERT_EQ(h.Estado, 1);
    EXPECT_EQ(AcrescentaDeDBF(h, fonte, false), 3);
    CloseDBF(h);
    auto pares = [this](const std::string& arquivo) {
        std::string saida;
        EXPECT_EQ(teste::Executa("/usr/bin/python3 -c 'import dbfread, sys\n"
                                 "for r in dbfread.DBF(sys.argv[1], recfactory=None): print(r)' " + arquivo,
                                 &saida),
                  0);
        return saida;
    };
    const std::string esperado = pares(fonte);
    EXPECT_NE(esperado.find("(\x27Z600701190\x27, 1), (\x27Z600701190\x27, 0), (\x27Z600701190\x27, 0)"), std::string::npos)
        << esperado;
    EXPECT_EQ(pares(copia), esperado);
}

// A name the file gives several fields (or that differs only in case) gets a number in
// the SQL script, so sqlite3 runs it and each column holds its own field's values.
TEST_F(DBFDeOutrosProgramas, TheSqlScriptOfAFileWithRepeatedNamesRunsWithEachFieldsValues) {
    Grava("REPETE.DBF", MontaDBF({{"ID", 'N', 3}, {"VALOR", 'N', 1}, {"VALOR", 'N', 1}, {"VALOR_2", 'N', 1},
                                  {"NOME", 'C', 4}, {"nome", 'C', 4}},
                                 {"  1102Ana Bia ", "  2013Caio    "}));
    dbfRecord h;
    OpenDBF(h, (dados / "REPETE.DBF").string(), true);
    ASSERT_EQ(h.Estado, 1);
    const std::string script = GravaSQLDBF(h, false);
    CloseDBF(h);
    std::string lido;
    ASSERT_EQ(teste::Executa("sqlite3 -header -separator '|' :memory: '.read " + script + "' 'select * from repete' 2>&1",
                             &lido),
              0)
        << lido;
    EXPECT_EQ(lido, "id|valor|valor_3|valor_2|nome|nome_2\n"
                    "1|1|0|2|Ana|Bia\n"
                    "2|0|1|3|Caio|\n");
}

TEST_F(DBFDeOutrosProgramas, AnAppendIntoSuchAFileWritesItsBinaryFieldsAsTheyHoldValues) {
    OpcoesDBF o;
    o.versao = 0x30;
    o.idioma = 0x03;
    const std::string vazio = MontaDBF(
        {{"NOME", 'C', 6}, {"CODIGO", 'I', 4}, {"VALOR", 'B', 8, 2}, {"PRECO", 'Y', 8, 4}, {"QUANDO", 'T', 8}}, {}, o);
    Grava("ORIGEM.DBF", MontaDBF({{"NOME", 'C', 6}, {"CODIGO", 'C', 4}, {"VALOR", 'N', 8, 2}}, {"ana   12      1.50",
                                                                                              "bia   abc     2.00"}));
    const std::string delimitado = (pasta.Caminho() / "linhas.txt").string(), sdf = (pasta.Caminho() / "linhas.sdf").string();
    std::ofstream(delimitado) << "ana|12|1.5|2.25|\nbia|abc|2|3.5|x\n";
    // NOME 6, CODIGO 4, VALOR 8, PRECO 8, QUANDO 8 characters.
    std::ofstream(sdf) << "ana     121.5     2.25            \nbia    abc2       3.5     x       \n";
    struct Caso {
        const char* nome;
        std::function<std::int64_t(dbfRecord&)> acrescenta;
    };
    const std::vector<Caso> casos{
        {"delimitado", [&](dbfRecord& h) { return AcrescentaDelimitado(h, delimitado, '|'); }},
        {"SDF", [&](dbfRecord& h) { return AcrescentaSDF(h, sdf); }},
        {"DBF", [this](dbfRecord& h) { return AcrescentaDeDBF(h, (dados / "ORIGEM.DBF").string(), false); }},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        Grava("ALVO.DBF", vazio);
        MensagensRoteiro msgs;
        UsaMensagens usa(msgs);
        dbfRecord h;
        OpenDBF(h, (dados / "ALVO.DBF").string());
        EXPECT_EQ(caso.acrescenta(h), 2);
        CloseDBF(h);
        const std::vector<Linha> lido = PeloDbfread("ALVO.DBF", "cp1252");
        ASSERT_EQ(lido.size(), 3u);
        const bool doDBF = std::string(caso.nome) == "DBF";
        // "abc" is no integer and "x" no date-time: left out and told, as values that are no numbers are;
        // a field the other file does not have is zero.
        EXPECT_EQ(lido[1], (Linha{"ana", "12", "1.5", doDBF ? "0.0" : "2.25", "NULL"}));
        EXPECT_EQ(lido[2], (Linha{"bia", "0", "2.0", doDBF ? "0.0" : "3.5", "NULL"}));
        ASSERT_EQ(msgs.Textos().size(), 1u);
        EXPECT_NE(msgs.Textos()[0].find("CODIGO"), std::string::npos) << msgs.Textos()[0];
        EXPECT_NE(msgs.Textos()[0].find(doDBF ? "1 valor" : "2 valores"), std::string::npos) << msgs.Textos()[0];
    }
}

} // namespace
} // namespace dorvan

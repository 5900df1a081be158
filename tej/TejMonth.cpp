/*
 * Reads one month of supplier-journal withholding payments for a declarant and turns each payment
 * into either a TEJ certificate or the list of what it lacks. Two forward cursors run in the same
 * date and payment-key order: the header cursor yields a payment's rows, then the line cursor
 * yields that payment's withholding lines, so TejMonthReader::next must consume both in step.
 * buildBeneficiary checks the third party's identification, and buildOperations maps each line to
 * an operation, a VAT withholding or nothing, through the TEJTYPEOPERATION table loaded once per
 * reader. Every problem is appended to TejHeader::missing, and a certificate is kept only when
 * that list stays empty.
 */
#include "tej/TejMonth.h"

#include "data/RowCursor.h"
#include "data/TDatadeclaration.h"
#include "declaration/FieldEncoding.h"
#include "reference/BeneficiaryIdentifiers.h"
#include "tej/TejCodes.h"
#include "tej/TejError.h"
#include "tej/TejSchema.h"
#include "tej/TejText.h"
#include "tej/TejTypeCodes.h"
#include "tej/TejWriter.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <map>

QString TejHeader::label() const {
    return QStringLiteral("N°Ordre %1 (%2) %3").arg(numero).arg(exercice, name);
}

namespace {

// The operation code of a type for each case: a third party's REGIME, "1"/"2" for the kind of person,
// "-" for the others.
struct TypeCode {
    QString code;
    QChar nature; // O operation, T additional tax, X no certificate
};
using TypeCodes = QHash<int, std::map<QChar, TypeCode>>;

// Loads every row of TEJTYPEOPERATION into type, then case, then code and nature. An empty CAS is
// stored under '-' and an empty NATURE becomes 'O'. Only the first character of CAS and NATURE is
// kept, so two rows of one type whose cases share a first character overwrite each other, and the
// later row wins.
TypeCodes readTypeCodes(TDatadeclaration &dm) {
    auto q = dm.newQuery(QStringLiteral("tejTypes"));
    q->setSql(QStringLiteral("select NUMEROTYPE, CAS, CODEOPERATION, NATURE from TEJTYPEOPERATION"));
    q->open();
    TypeCodes codes;
    for (int r = 0; r < q->rowCount(); ++r) {
        const QString cas = q->valueAt(r, 1).toString();
        const QString nature = q->valueAt(r, 3).toString().trimmed().toUpper();
        codes[q->valueAt(r, 0).toInt()][cas.isEmpty() ? QLatin1Char('-') : cas.at(0)] = {
            q->valueAt(r, 2).toString().trimmed(), nature.isEmpty() ? QLatin1Char('O') : nature.at(0)};
    }
    return codes;
}

// The row of a type for a line: the kind of amounts of the line first (rents), then the third party's
// regime, then the kind of person, then the row for any case.
const TypeCode *typeCode(const TypeCodes &codes, int type, const QString &kind, const QString &regime,
                         const QString &person) {
    auto it = codes.find(type);
    if (it == codes.end())
        return nullptr;
    // Each candidate is tried by its first character only, and empty ones are skipped. Example: a
    // rent line of a type with rows 'L' and '-' takes 'L'; with only rows '1' and '-', an empty
    // regime and a natural person ('1'), it takes '1'.
    for (const QString &cas : {kind, regime, person, QStringLiteral("-")}) {
        if (cas.isEmpty())
            continue;
        auto c = it->find(cas.at(0));
        if (c != it->end())
            return &c->second;
    }
    return nullptr;
}

// Converts a percentage rate into whole hundredths through the file's five-digit rate encoding. A
// null rate counts as 0, and any encoding fault gives no value, which callers report as a rate
// outside 0 to 100 %.
std::optional<qint64> rateHundredths(const QVariant &rate) {
    Fault fault = Fault::None;
    const QByteArray digits = encodedField(Encoding::Rate, rate.isNull() ? QVariant(0.0) : rate, 5, &fault);
    if (fault != Fault::None)
        return std::nullopt;
    return digits.toLongLong();
}

// What a fault of an amount means for the user, after the line and the amount's name.
QString amountFault(const QString &where, const char *amount, Fault fault) {
    const QString what = QLatin1String(amount);
    // Negative and too-many-digits faults get their own wording; every other fault is reported as
    // not a number.
    switch (fault) {
    case Fault::Negative: return QStringLiteral("%1 : le %2 est négatif.").arg(where, what);
    case Fault::TooManyDigits:
        return QStringLiteral("%1 : le %2 est trop grand pour le fichier TEJ ; corrigez-le.")
            .arg(where, what);
    default: return QStringLiteral("%1 : le %2 n'est pas un nombre.").arg(where, what);
    }
}

// A rate the platform would receive rounded: it takes two decimals, and the certificate's withholding is
// computed from the rate it carries.
bool hasMoreThanTwoDecimals(const QVariant &rate) {
    if (rate.isNull())
        return false;
    // Example: 12.345 gives 1234.5 hundredths, 0.5 away from a whole number, so the result is
    // true; 12.5 gives 1250 and false. The 1e-6 tolerance absorbs the binary error of products
    // such as 0.07 × 100.
    const double hundredths = rate.toDouble() * 100;
    return std::fabs(hundredths - std::round(hundredths)) > 1e-6;
}

// These four operation codes are summed together in buildOperations for the 1 000 D threshold
// check.
bool isPurchase(const QString &code) {
    return code == QLatin1String("RS7_000001") || code == QLatin1String("RS7_000002") ||
           code == QLatin1String("RS7_000003") || code == QLatin1String("RS7_000006");
}

// Reads a column by name, so it does not depend on the select's column order, unlike the
// positional reads in TejMonthReader::next.
QVariant field(const RowCursor &row, const QString &name) {
    return row.value(row.column(name));
}

// One withholding line of a payment as read from the lines cursor. It is kept raw as QVariant so
// buildOperations can tell null from zero and report each conversion fault itself.
struct Line {
    int type = 0;
    QVariant gross, rate, withheld, vatRate, vatAmount;
    QString code, invoiceYear;
    QString kind;                    // a case of the type chosen by the line's kind of amounts: "L" for rents
    QString kindOfAmounts, category; // TYPEMONTANTS and CATEGORIERETENUE as stored
    bool cnpc = false, pCharge = false;
};

// Fills the certificate's beneficiary from the header row and appends each problem to
// header.missing instead of stopping, so every missing field is reported at once. TYPEIDENTIFIANT
// chooses the kind: 1 tax number, 2 CIN, 3 residence card, 4 other. Types 2 and 3 force a natural
// person; types 1 and 4 need PHYSIQUEMORALE to be 1 or 2.
void buildBeneficiary(const RowCursor &h, TejHeader &header, TejBeneficiary &b) {
    QStringList &missing = header.missing;
    const QString type = field(h, QStringLiteral("TYPEIDENTIFIANT")).toString().trimmed();
    const QString identifier = field(h, QStringLiteral("IDENTIFIANT")).toString().trimmed().toUpper();
    const QString person = field(h, QStringLiteral("PHYSIQUEMORALE")).toString().trimmed();
    const QString country = field(h, QStringLiteral("PAYS")).toString().trimmed().toUpper();
    const QVariant birth = field(h, QStringLiteral("DATENAISSANCE"));
    // A null birth date is kept as an invalid QDate rather than converted.
    b.birthDate = birth.isNull() ? QDate() : birth.toDateTime().date();
    b.country = country;
    b.category = person == QLatin1String("1")   ? QStringLiteral("PP")
                 : person == QLatin1String("2") ? QStringLiteral("PM")
                                                : QString();
    // Empty results are dropped, so a check with nothing to report adds nothing.
    auto add = [&missing](const QString &problem) {
        if (!problem.isEmpty())
            missing << problem;
    };
    auto needCategory = [&] {
        if (b.category.isEmpty())
            missing << QStringLiteral("Physique/Morale : à préciser (1 ou 2).");
    };
    if (type == QLatin1String("1")) {
        b.kind = TejBeneficiary::Kind::TaxNumber;
        // The stored identifier is what taxNumberOf derives, while the check runs on the raw
        // upper-cased input, so its message describes what was typed.
        b.identifier = taxNumberOf(identifier);
        add(tejTaxNumberProblem(identifier, QStringLiteral("Identifiant (matricule fiscal)")));
        needCategory();
    } else if (type == QLatin1String("2")) {
        b.kind = TejBeneficiary::Kind::Cin;
        b.identifier = identifier;
        b.category = QStringLiteral("PP");
        add(tejCinProblem(identifier, QStringLiteral("Identifiant (CIN)")));
        add(tejBirthDateProblem(b.birthDate));
    } else if (type == QLatin1String("3") || type == QLatin1String("4")) {
        const bool card = type == QLatin1String("3");
        b.kind = card ? TejBeneficiary::Kind::ResidenceCard : TejBeneficiary::Kind::Other;
        b.identifier = tejText(identifier);
        if (b.identifier.isEmpty())
            missing << QStringLiteral("Identifiant : il manque.");
        if (card) {
            b.category = QStringLiteral("PP");
            add(tejBirthDateProblem(b.birthDate));
        } else {
            needCategory();
        }
        add(tejCountryProblem(country));
    } else {
        missing << QStringLiteral("Type Identifiant : « %1 » n'est pas 1, 2, 3 ou 4.").arg(type);
    }
    const QString resident = field(h, QStringLiteral("RESIDENT")).toString().trimmed();
    // When RESIDENT is empty, every identifier type except 4 counts as resident; otherwise only
    // "1" means resident.
    b.resident = resident.isEmpty() ? type != QLatin1String("4") : resident == QLatin1String("1");

    b.name = tejText(field(h, QStringLiteral("NOMBENEFICIARE")).toString());
    b.address = tejText(field(h, QStringLiteral("ADRESSE")).toString());
    b.activity = tejText(field(h, QStringLiteral("ACTIVITE")).toString());
    b.email = field(h, QStringLiteral("EMAIL")).toString().trimmed();
    b.phone = tejText(field(h, QStringLiteral("TELEPHONE")).toString());
    if (b.name.isEmpty())
        missing << QStringLiteral("Nom ou Raison Sociale : il manque.");
    if (b.address.isEmpty())
        missing << QStringLiteral("Adresse : elle manque.");
    add(tejEmailProblem(b.email));
    if (b.phone.isEmpty())
        missing << QStringLiteral("Téléphone : le numéro manque.");
}

// Turns each line into a certificate operation, a VAT withholding or a message. A rejected line is
// skipped with continue, so one header can collect several messages. Checks run in a fixed order:
// code against nature, presence of a code, rate, then amounts, VAT and invoice year. Accepted
// lines also go to c.journalLines with the amounts used, which recoverFromJournal reads back
// during reconciliation.
void buildOperations(const std::vector<Line> &lines, const TypeCodes &codes, const QString &regime,
                     const QString &person, TejHeader &header, TejCertificate &c) {
    QStringList &missing = header.missing;
    std::vector<TejTax> taxes;
    for (const Line &l : lines) {
        // tc is null when the type has no row for any of the line's cases; the nature below then
        // falls back on whether the line carries its own code.
        const TypeCode *tc = typeCode(codes, l.type, l.kind, regime, person);
        // A type never certified (the levy, the total) or made so by its row is never certified, whatever
        // code its line carries; a line's code chooses among the codes of its type's nature.
        const QChar nature = tejTypeNeverCertified(l.type) ? QChar('X')
                             : tc                          ? tc->nature
                             : !l.code.isEmpty()           ? QChar('O')
                                                           : QChar();
        const QString where = QStringLiteral("Ligne du type %1").arg(l.type);
        // A VAT-withholding type whose line names a code outside tejTaxCodes is rejected, and so
        // is, just below, an operation type whose line names one of those codes.
        if (nature == QLatin1Char('T') && !l.code.isEmpty() && !tejTaxCodes().contains(l.code)) {
            missing << QStringLiteral(
                           "%1 : une retenue de TVA prend le code RSTVA25 ou RSTVA100, non « %2 ».")
                           .arg(where, l.code);
            continue;
        }
        if (nature == QLatin1Char('O') && tejTaxCodes().contains(l.code)) {
            missing << QStringLiteral("%1 : « %2 » est le code d'une retenue de TVA, non d'une opération.")
                           .arg(where, l.code);
            continue;
        }
        // A null nature means the type has no row and the line has no code. When tc is null here,
        // the line's own code is non-empty, so tc->code is not reached.
        if (nature.isNull() || (nature != QLatin1Char('X') && l.code.isEmpty() && tc->code.isEmpty())) {
            missing
                << QStringLiteral("%1 : aucun code d'opération TEJ pour ce type ; choisissez-le.").arg(where);
            continue;
        }
        // An 'X' line passes every earlier check untouched and is dropped here without a message,
        // adding no operation and no journal line.
        if (nature == QLatin1Char('X'))
            continue;
        const std::optional<qint64> rate = rateHundredths(l.rate);
        // 10000 hundredths is 100 %; a null rate was read as 0 and passes.
        if (!rate || *rate > 10000) {
            missing << QStringLiteral("%1 : le taux doit être de 0 à 100 %.").arg(where);
            continue;
        }
        if (hasMoreThanTwoDecimals(l.rate)) {
            missing << QStringLiteral("%1 : le taux %2 % a plus de deux décimales ; le certificat TEJ n'en "
                                      "porte que deux et sa retenue ne serait pas celle du journal.")
                           .arg(where, QLocale(QLocale::French).toString(l.rate.toDouble(), 'g', 15));
            continue;
        }
        if (nature == QLatin1Char('T')) {
            qint64 amount = 0;
            if (const Fault f = toMillimes(l.withheld, &amount); f != Fault::None) {
                missing << amountFault(where, "montant retenu", f);
                continue;
            }
            qint64 gross = 0;
            if (const Fault f = toMillimes(l.gross, &gross); f != Fault::None) {
                missing << amountFault(where, "montant brut", f);
                continue;
            }
            // The VAT withholding is kept aside and attached to an operation after the loop; its
            // gross is recorded only in the journal line, not in the tax.
            taxes.push_back({l.code.isEmpty() ? tc->code : l.code, *rate, amount});
            c.journalLines.push_back(
                {l.type, taxes.back().code, l.kindOfAmounts, l.category, *rate, gross, amount});
            continue;
        }
        TejOperation o;
        // A code typed on the line wins over the table's code for the type and case.
        o.code = l.code.isEmpty() ? tc->code : l.code;
        if (!isTejOperationCode(o.code)) {
            missing << QStringLiteral("%1 : « %2 » n'est pas un code d'opération TEJ.").arg(where, o.code);
            continue;
        }
        o.rateHundredths = *rate;
        // With no year on the line, the payment date's year is used. A non-numeric year becomes 0
        // through toInt and then fails the 2000 to 2099 check below.
        o.invoiceYear = l.invoiceYear.isEmpty() ? header.date.year() : l.invoiceYear.toInt();
        o.cnpc = l.cnpc;
        // Borne by the payer: the platform's way of grossing the amounts up is not published, so the
        // amounts stay those of the journal and only the flag says it.
        o.pCharge = l.pCharge;
        if (const Fault f = toMillimes(l.gross, &o.ttc); f != Fault::None) {
            missing << amountFault(where, "montant brut", f);
            continue;
        }
        // A null VAT rate means a rate of 0, unlike a present rate that fails to encode, which is
        // reported.
        const std::optional<qint64> vatRate =
            l.vatRate.isNull() ? std::optional<qint64>(0) : rateHundredths(l.vatRate);
        if (!vatRate || *vatRate > 10000) {
            missing << QStringLiteral("%1 : le taux de TVA doit être de 0 à 100 %.").arg(where);
            continue;
        }
        // A typed VAT amount wins over one derived from the rate.
        if (!l.vatAmount.isNull()) {
            if (const Fault f = toMillimes(l.vatAmount, &o.tva); f != Fault::None) {
                missing << amountFault(where, "montant de TVA", f);
                continue;
            }
        } else if (*vatRate > 0) {
            // The VAT within an amount VAT included, to the millime.
            __extension__ typedef __int128 Wide;
            const Wide d = 10000 + *vatRate;
            // Rounds ttc × rate ÷ (10000 + rate) to the nearest millime, halves upward, in 128-bit
            // arithmetic so the doubled product stays in range for large amounts. Example: ttc 119
            // 000 and rate 1900 give d = 11 900, and (452 200 000 + 11 900) ÷ 23 800 = 19 000, so
            // tva is 19 000 and ht is 100 000.
            o.tva = static_cast<qint64>((static_cast<Wide>(o.ttc) * *vatRate * 2 + d) / (2 * d));
        }
        // hasVat is what later picks the operation a VAT withholding attaches to.
        o.hasVat = *vatRate > 0 || o.tva > 0;
        o.vatRateHundredths = *vatRate;
        o.ht = o.ttc - o.tva;
        if (o.ht < 0) {
            missing << QStringLiteral("%1 : la TVA dépasse le montant brut TTC.").arg(where);
            continue;
        }
        if (o.invoiceYear < 2000 || o.invoiceYear > 2099) {
            missing << QStringLiteral("%1 : l'année de facturation %2 n'est pas de 2000 à 2099.")
                           .arg(where)
                           .arg(o.invoiceYear);
            continue;
        }
        // The certificate's withholding is recomputed from the amount and the rate by tejWithheld;
        // the journal's MONTANTRETENUE is not read for operations, which is why rates with more
        // than two decimals are refused above.
        o.rs = tejWithheld(o.ttc, o.rateHundredths);
        c.journalLines.push_back(
            {l.type, o.code, l.kindOfAmounts, l.category, o.rateHundredths, o.ttc, o.rs});
        c.operations.push_back(std::move(o));
    }
    // The purchase codes hold for a payment of 1 000 D VAT included or more: the payment's purchases
    // together, not each line.
    qint64 purchases = 0;
    QStringList purchaseCodes;
    for (const TejOperation &o : c.operations)
        if (isPurchase(o.code)) {
            purchases += o.ttc;
            if (!purchaseCodes.contains(o.code))
                purchaseCodes << o.code;
        }
    // 1 000 D is 1 000 000 millimes. Example: purchases of 400 000 and 500 000 make 900 000,
    // reported as 900,000 D; a payment with no purchase codes adds nothing.
    if (purchases > 0 && purchases < 1000000)
        missing << QStringLiteral("Achats (%1) : ces codes ne valent que pour un paiement d'achats de "
                                  "1 000,000 D TTC ou plus ; ce paiement en compte %2 D.")
                       .arg(purchaseCodes.join(QStringLiteral(", ")),
                            QLocale(QLocale::French).toString(purchases / 1000.0, 'f', 3));
    if (!taxes.empty()) {
        // A VAT withholding belongs to the operation whose VAT it is: the first one with VAT.
        auto target = std::find_if(c.operations.begin(), c.operations.end(),
                                   [](const TejOperation &o) { return o.hasVat; });
        // The empty-operations case is tested first, because find_if on an empty list also returns
        // end().
        if (c.operations.empty())
            missing << QStringLiteral(
                "Retenue de TVA : aucune opération du paiement à laquelle la rattacher.");
        else if (target == c.operations.end())
            missing << QStringLiteral(
                "Retenue de TVA : aucune opération du paiement n'a de TVA ; saisissez le "
                "taux ou le montant de TVA de l'opération dans ses « Données TEJ ».");
        else
            for (TejTax &t : taxes)
                target->taxes.push_back(std::move(t));
    }
    // The last message is added only when nothing else explains the lack of operations, so a
    // header whose lines are all of uncertified types still gets a reason and no certificate.
    if (lines.empty())
        missing << QStringLiteral("Aucune ligne de retenue.");
    else if (c.operations.empty() && missing.isEmpty())
        missing << QStringLiteral("Aucune ligne à certifier sur TEJ (types sans certificat).");
}

} // namespace

// The headers of the month with their third party's TEJ data and their reference in the month, sorted
// before the first is read; the month where the platform holds the payment's certificate otherwise.
const char *const kTejMonthHeadersQuery =
    "select h.EXERCICE, h.NUMERO, h.CODE, h.TYPEIDENTIFIANT, h.IDENTIFIANT, h.NOMBENEFICIARE, h.ADRESSE, "
    "h.ACTIVITE, h.PHYSIQUEMORALE, h.DATERETENUE, h.MONTANTBRUT, h.MONTANTRETENUE, t.EMAIL, t.TELEPHONE, "
    "t.DATENAISSANCE, t.PAYS, t.RESIDENT, t.REGIME, s.REFERENCE, s.DEPOSE, s.EMPREINTEDEPOSEE, "
    "h.CODESOCIETE, h.CLEPAIEMENT, (select first 1 m.MOIS from TEJCERTIFICAT m where m.DECLARANT = "
    ":declarant and m.CLEPAIEMENT = h.CLEPAIEMENT and m.MOIS <> :mois and m.DEPOSE = 'O' and m.ANNULE = "
    "'N') from RTENUEALASOURCERECAP h left join TEJTIERS t on t.CODE = h.CODE left join TEJCERTIFICAT s on "
    "s.DECLARANT = :declarant and s.CLEPAIEMENT = h.CLEPAIEMENT and s.MOIS = :mois and s.ANNULE = 'N' "
    "where h.CODESOCIETE starting with :declarant and h.DATERETENUE >= :debut and h.DATERETENUE < :fin "
    "order by h.DATERETENUE, h.CLEPAIEMENT, s.SEQUENCE";
// Their lines, in the same order of the headers, then by type.
const char *const kTejMonthLinesQuery =
    "select h.CLEPAIEMENT, l.TYPERETENUE, l.MONTANTBRUT, l.TAUX, l.MONTANTRETENUE, x.TAUXTVA, "
    "x.MONTANTTVA, x.CODEOPERATION, x.ANNEEFACTURATION, x.CNPC, x.PCHARGE, l.TYPEMONTANTS, "
    "l.TYPERETENUEXPORT, l.CATEGORIERETENUE from RTENUEALASOURCERECAP h "
    "join RTENUEALASOURCE l on l.CODESOCIETE = h.CODESOCIETE and l.EXERCICE = h.EXERCICE and "
    "l.NUMERO = h.NUMERO left join TEJLIGNE x on x.CODESOCIETE = l.CODESOCIETE and x.EXERCICE = "
    "l.EXERCICE and x.NUMERO = l.NUMERO and x.TYPERETENUE = l.TYPERETENUE where h.CODESOCIETE starting "
    "with :declarant and h.DATERETENUE >= :debut and h.DATERETENUE < :fin "
    "order by h.DATERETENUE, h.CLEPAIEMENT, l.TYPERETENUE";

// Pads the year to four digits and the month to two, e.g. year 987 and month 3 give "0987-03"; the
// same form is matched against MOIS in the headers statement.
QString tejMonthKey(int year, int month) {
    return QStringLiteral("%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

// Holds the month's two cursors with one row of look-ahead each, so next can tell where a payment
// ends by peeking at the following row's key.
struct TejMonthReader::Private {
    Private(TDatadeclaration &dm)
        : headers(dm.IBTransaction1, QLatin1String(kTejMonthHeadersQuery)),
          lines(dm.IBTransaction1, QLatin1String(kTejMonthLinesQuery)) {}
    TypeCodes codes;
    RowCursor headers;
    RowCursor lines;
    bool headerAhead = false; // `headers` holds a row not yet taken
    bool lineAhead = false;   // `lines` holds a row not yet taken
};

// Throws TejError before opening anything when the schema is missing. Both cursors take the same
// declarant and the half-open range from the first of the month to the first of the next, so
// December rolls over to January of the next year through addMonths. Only the headers statement
// has :mois.
TejMonthReader::TejMonthReader(TDatadeclaration &dm, const QString &declarant, int year, int month) {
    if (!tejSchemaPresent(dm))
        throw TejError(tejSchemaMissingMessage());
    d = std::make_unique<Private>(dm);
    d->codes = readTypeCodes(dm);
    const QDate first(year, month, 1);
    d->headers.setParameter(QStringLiteral("mois"), tejMonthKey(year, month));
    for (RowCursor *q : {&d->headers, &d->lines}) {
        q->setParameter(QStringLiteral("declarant"), declarant);
        q->setParameter(QStringLiteral("debut"), first);
        q->setParameter(QStringLiteral("fin"), first.addMonths(1));
        q->open();
    }
    // Each cursor is advanced once here, so next always finds its current row already read.
    d->headerAhead = d->headers.next();
    d->lineAhead = d->lines.next();
}

TejMonthReader::~TejMonthReader() = default;

// Consumes every header row of one payment key, then every line row with that key, relying on both
// statements sorting by DATERETENUE then CLEPAIEMENT. The positional reads follow the select list
// of kTejMonthHeadersQuery (e.g. 22 is CLEPAIEMENT, 23 the other month), so inserting a column
// there shifts every index here.
bool TejMonthReader::next(TejHeader &header) {
    if (!d->headerAhead)
        return false;
    RowCursor &h = d->headers;
    // Resetting the whole header clears missing, certificate and sent left from a previous call or
    // a moved-from object, which readTejMonth relies on.
    header = TejHeader{};
    header.codeSociete = h.text(21).trimmed();
    header.paymentKey = static_cast<int>(h.integer(22));
    header.movedFrom = h.text(23).trimmed();
    header.exercice = h.text(0);
    header.numero = h.value(1).toInt();
    header.code = h.value(2).toInt();
    header.date = h.value(9).toDateTime().date();
    header.name = h.text(5).trimmed();
    header.gross = h.number(10);
    header.withheld = h.number(11);
    TejCertificate c;
    c.exercice = header.exercice;
    c.numero = header.numero;
    c.paymentDate = header.date;
    buildBeneficiary(h, header, c.beneficiary);
    c.identifierType = h.text(3).trimmed();
    c.identifier = h.text(4).trimmed();
    // REGIME and PHYSIQUEMORALE choose among a type's cases in buildOperations.
    const QString regime = h.text(17).trimmed(), person = h.text(8).trimmed();
    c.person = person;
    // The header's reference in the month; should there be two, the later.
    do {
        // The left join on TEJCERTIFICAT gives one row per reference of the payment in the month,
        // ordered by SEQUENCE. The loop reads them all so the cursor ends on the next payment, and
        // the last non-null reference wins.
        if (!h.isNull(18))
            header.sent =
                TejSent{h.text(18).trimmed(), h.text(19) == QLatin1String("O"), h.text(20).trimmed()};
        d->headerAhead = h.next();
    } while (d->headerAhead && h.integer(22) == header.paymentKey);

    std::vector<Line> lines;
    RowCursor &l = d->lines;
    // A payment without lines leaves the line cursor where it is; its header then gets "Aucune
    // ligne de retenue".
    while (d->lineAhead && l.integer(0) == header.paymentKey) {
        Line line;
        line.type = l.value(1).toInt();
        line.gross = l.value(2);
        line.rate = l.value(3);
        line.withheld = l.value(4);
        line.vatRate = l.value(5);
        line.vatAmount = l.value(6);
        line.code = l.text(7).trimmed();
        line.invoiceYear = l.text(8).trimmed();
        line.cnpc = l.text(9) == QLatin1String("1");
        line.pCharge = l.text(10) == QLatin1String("1");
        // Rents ("4: Loyers") among the commercial or export kinds of amounts.
        if (l.text(11).trimmed() == QLatin1String("4") || l.text(12).trimmed() == QLatin1String("4"))
            line.kind = QStringLiteral("L");
        // TYPEMONTANTS and CATEGORIERETENUE are kept untrimmed for the journal lines;
        // recoverFromJournal trims them.
        line.kindOfAmounts = l.text(11);
        line.category = l.text(13);
        lines.push_back(std::move(line));
        d->lineAhead = l.next();
    }
    buildOperations(lines, d->codes, regime, person, header, c);
    // Beneficiary problems count too: any message from buildBeneficiary also withholds the
    // certificate.
    if (header.missing.isEmpty())
        header.certificate = std::move(c);
    return true;
}

// Drains a reader into a vector, so unlike the reader it keeps every header of the month in memory
// at once. The same header object is reused after each move because next resets it first.
std::vector<TejHeader> readTejMonth(TDatadeclaration &dm, const QString &declarant, int year, int month) {
    TejMonthReader reader(dm, declarant, year, month);
    std::vector<TejHeader> headers;
    TejHeader header;
    while (reader.next(header))
        headers.push_back(std::move(header));
    return headers;
}

#include "tests/declaration/DeclarationFixture.h"

#include "data/AppError.h"
#include "data/Dataset.h"
#include "data/DbError.h"
#include "declaration/CompanyRow.h"
#include "reference/ReferenceData.h"

#include <functional>
#include <typeinfo>

// The errors of the data layer and of the declaration reach a handler that knows only their common root,
// with the French message the user is to read.
using ErrorRootTest = DeclarationFixture;

TEST_F(ErrorRootTest, DataAndDeclarationErrorsAreCaughtAsTheRootWithTheirFrenchMessage) {
    struct Case {
        const char *what;
        std::function<void()> run;
        const std::type_info &type;
        QString message;
    };
    const Case cases[] = {
        {"a column the dataset does not have",
         [this] {
             referenceData(dm).Itiers.setSql(QStringLiteral("select * from TIERS"));
             referenceData(dm).Itiers.open();
             referenceData(dm).Itiers.value(QStringLiteral("NOPE"));
         },
         typeid(DbError), QStringLiteral("Champ 'NOPE' introuvable dans Itiers.")},
        {"no company chosen",
         [this] {
             dm.activeCompany = {};
             activeCompanyRowOrThrow(dm);
         },
         typeid(DeclarationError),
         QStringLiteral("Aucune société n'est choisie : choisissez la société dans la liste des sociétés, "
                        "puis fermez la liste.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            c.run();
            ADD_FAILURE() << "nothing thrown";
        } catch (const AppError &e) {
            EXPECT_EQ(typeid(e), c.type);
            EXPECT_EQ(e.message(), c.message);
            EXPECT_EQ(QString::fromUtf8(e.what()), c.message); // the same text for the logs
        }
    }
}

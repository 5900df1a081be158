#include "data/MasterDetail.h"

#include "data/Dataset.h"

MasterDetailLink::MasterDetailLink(Dataset &master, Dataset &detail, QList<MasterDetailKey> keys,
                                   QObject *parent)
    : QObject(parent), m_master(master), m_detail(detail), m_keys(std::move(keys)) {
    connect(&m_master, &Dataset::currentChanged, this, [this] { follow(false); });
    connect(&m_master, &Dataset::reset, this, [this] { follow(false); });
    // A new master row is saved without changing row: its detail can be read from then on.
    connect(&m_master, &Dataset::stateChanged, this, [this] {
        const bool inserting = m_master.state() == Dataset::State::Insert;
        if (inserting != m_masterInserting)
            follow(false);
    });

    // The hooks go with the link: a window that links two shared datasets leaves nothing on them.
    m_master.addBeforeMoveHook(
        [this](Dataset &) {
            if (m_detail.isEditing())
                m_detail.post();
        },
        this);
    m_detail.addNewRowHook(
        [this](Dataset &detail) {
            for (const MasterDetailKey &k : m_keys)
                detail.setValue(k.detailColumn, m_master.value(k.masterColumn));
        },
        this);
    follow(true);
}

QVariantList MasterDetailLink::masterKey() const {
    if (!m_master.isOpen() || m_master.currentRow() < 0 || m_master.state() == Dataset::State::Insert)
        return {};
    QVariantList key;
    for (const MasterDetailKey &k : m_keys)
        key << m_master.value(k.masterColumn);
    return key;
}

void MasterDetailLink::refresh() {
    follow(true);
}

void MasterDetailLink::follow(bool force) {
    m_masterInserting = m_master.state() == Dataset::State::Insert;
    const QVariantList key = masterKey();
    if (!force && key == m_shownKey && m_detail.isOpen() == !key.isEmpty())
        return;
    // The master moved without asking (read again, a row removed): a pending line is saved, or the
    // refusal goes to the caller with the line kept as it is.
    if (m_detail.isEditing())
        m_detail.post();
    m_shownKey = key;
    if (key.isEmpty()) {
        m_detail.close();
        return;
    }
    for (int i = 0; i < m_keys.size(); ++i)
        m_detail.setParam(m_keys[i].detailParam, key[i]);
    m_detail.reopen();
}

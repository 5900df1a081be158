/*
 * Maps an errno value to a short French phrase by a linear search of a fixed table. A code missing
 * from the table still yields a readable phrase that carries its number.
 */
#include "data/SystemErrorText.h"

#include <cerrno>

QString systemErrorText(int error) {
    // Several codes share one phrase (ENXIO and ENODEV, EFBIG and EOVERFLOW, EBUSY and ETXTBSY),
    // because the user needs only the kind of trouble.
    static const std::pair<int, const char *> texts[] = {
        {ENOENT, "le fichier n'existe pas"},
        {ENOTDIR, "un élément du chemin n'est pas un dossier"},
        {EISDIR, "c'est un dossier, pas un fichier"},
        {EACCES, "l'accès en est refusé"},
        {EPERM, "l'opération n'est pas permise"},
        {ELOOP, "le chemin passe par trop de liens symboliques"},
        {ENAMETOOLONG, "le nom est trop long"},
        {EMFILE, "le programme a trop de fichiers ouverts"},
        {ENFILE, "le système a trop de fichiers ouverts"},
        {ENOMEM, "la mémoire manque"},
        {EIO, "erreur d'entrée-sortie du disque"},
        {ENXIO, "le périphérique n'existe pas"},
        {ENODEV, "le périphérique n'existe pas"},
        {EROFS, "le disque n'accepte pas l'écriture"},
        {ENOSPC, "le disque est plein"},
        {EFBIG, "le fichier est trop grand"},
        {EOVERFLOW, "le fichier est trop grand"},
        {EBUSY, "le fichier est occupé"},
        {ETXTBSY, "le fichier est occupé"},
        {EAGAIN, "le fichier n'est pas prêt"},
        {EINTR, "l'opération a été interrompue"},
    };
    for (const auto &[code, text] : texts)
        if (code == error)
            return QString::fromUtf8(text);
    // For example, an error 999 that is not in the table gives "erreur système n° 999".
    return QStringLiteral("erreur système n° %1").arg(error);
}

/*
 * Loads libxlsxwriter at run time with dlopen and resolves the functions the exporter calls into
 * one static XlsxWriterLibrary. Loading and resolving happen once; any failure is kept as a
 * message, and each later get() throws it as a FileError.
 */
#include "exchange/XlsxWriterLibrary.h"

#include "data/FileError.h"

#include <dlfcn.h>
#include <mutex>

namespace {

template <typename F> void resolve(void *handle, const char *name, F &function, QString *missing) {
    function = reinterpret_cast<F>(dlsym(handle, name));
    if (!function)
        *missing = QString::fromLatin1(name);
}

} // namespace

const XlsxWriterLibrary &XlsxWriterLibrary::get() {
    static XlsxWriterLibrary library;
    static QString error;
    static std::once_flag once;
    std::call_once(once, [] {
        void *handle = nullptr;
        // The path set at build time is tried first, then the library's names in the system search
        // path. RTLD_DEEPBIND makes the library bind to its own symbols first. The handle is never
        // closed, so the pointers stay valid for the life of the process.
        for (const char *name : {TALVANE_XLSXWRITER_PATH, "libxlsxwriter.so.4", "libxlsxwriter.so"})
            if ((handle = dlopen(name, RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND)))
                break;
        if (!handle) {
            error = QStringLiteral("La bibliothèque libxlsxwriter est introuvable : %1")
                        .arg(QString::fromLocal8Bit(dlerror()));
            return;
        }
        // When several functions are missing, the message names only the last one.
        QString missing;
        resolve(handle, "workbook_new_opt", library.workbookNew, &missing);
        resolve(handle, "workbook_add_worksheet", library.addWorksheet, &missing);
        resolve(handle, "workbook_add_format", library.addFormat, &missing);
        resolve(handle, "format_set_num_format", library.setNumFormat, &missing);
        resolve(handle, "worksheet_write_string", library.writeString, &missing);
        resolve(handle, "worksheet_write_number", library.writeNumber, &missing);
        resolve(handle, "worksheet_write_datetime", library.writeDatetime, &missing);
        resolve(handle, "worksheet_set_column", library.setColumn, &missing);
        resolve(handle, "workbook_close", library.close, &missing);
        resolve(handle, "lxw_strerror", library.errorText, &missing);
        if (!missing.isEmpty())
            error = QStringLiteral("La bibliothèque libxlsxwriter n'a pas la fonction %1.").arg(missing);
    });
    // Thrown on every call, not only the first, because the error stays in its static.
    if (!error.isEmpty())
        throw FileError(error);
    return library;
}

#include "BackupError.h"

namespace BackupError {

QString incompatibleVersion(qint64 version)
{
    return QStringLiteral("El archivo de backup es de una versión más nueva (v%1). Actualiza Quillet para importarlo.")
        .arg(version);
}

QString tooLarge()
{
    return QStringLiteral("El archivo de backup es demasiado grande (más de 2 GiB).");
}

QString unreadableFile(const QString &reason)
{
    return QStringLiteral("No se pudo leer el archivo de backup: %1").arg(reason);
}

QString badJson(const QString &reason, qint64 offset)
{
    return QStringLiteral("El archivo de backup no es JSON válido (byte %1): %2").arg(offset).arg(reason);
}

QString stagingFailed(const QString &reason)
{
    return QStringLiteral("No se pudieron preparar los archivos del backup: %1").arg(reason);
}

QString invalidValue(const QString &place, QLatin1StringView key, const QString &why)
{
    return QStringLiteral("El archivo de backup no es válido: %1, clave \"%2\": %3.").arg(place, key, why);
}

QString notAnObject(const QString &place)
{
    return QStringLiteral("El archivo de backup no es válido: %1 no es un objeto JSON.").arg(place);
}

QString documentPlace()
{
    return QStringLiteral("documento");
}

QString folderPlace(int position)
{
    return QStringLiteral("carpeta %1").arg(position);
}

QString notePlace(int position)
{
    return QStringLiteral("nota %1").arg(position);
}

QString childPlace(const QString &notePlace, QLatin1StringView list, int position)
{
    return QStringLiteral("%1, \"%2\" %3").arg(notePlace, list).arg(position);
}

QString settingsPlace()
{
    return QStringLiteral("ajustes");
}

QString missing()
{
    return QStringLiteral("falta");
}

QString wrongType()
{
    return QStringLiteral("tipo incorrecto");
}

QString notAnInteger()
{
    return QStringLiteral("no es un número entero");
}

QString badDate()
{
    return QStringLiteral("fecha no válida (se espera aaaa-mm-ddThh:mm:ssZ)");
}

QString badIdentifier()
{
    return QStringLiteral("identificador no válido");
}

QString badBase64()
{
    return QStringLiteral("Base64 no válido");
}

QString unsafePath()
{
    return QStringLiteral("ruta fuera de la carpeta de documentos");
}

QString unsafeFolder(const QString &folder)
{
    return QStringLiteral("la carpeta \"%1\" es un enlace o no es una carpeta").arg(folder);
}

} // namespace BackupError

#include "HeifModule.h"
#include "LoadableModule.h"
#include "OcrModule.h"
#include "PdfModule.h"
#include "SpeechModule.h"
#include "VideoModule.h"

#include <QDir>

Q_LOGGING_CATEGORY(lcHeifModule, "quillet.images")
Q_LOGGING_CATEGORY(lcPdfModule, "quillet.pdf")
Q_LOGGING_CATEGORY(lcVideoModule, "quillet.video")
Q_LOGGING_CATEGORY(lcOcrModule, "quillet.ocr")
Q_LOGGING_CATEGORY(lcSpeechModule, "quillet.transcription.speech")

// Each module is looked for once, at its first use, whatever the thread.
const HeifModuleTable *heifModule()
{
    static LoadableModule module("libquillet_heif.so", "quilletHeifModule", HeifModuleTable::Version, lcHeifModule);
    return static_cast<const HeifModuleTable *>(module.table());
}

const PdfModuleTable *pdfModule()
{
    static LoadableModule module("libquillet_pdf.so", "quilletPdfModule", PdfModuleTable::Version, lcPdfModule);
    return static_cast<const PdfModuleTable *>(module.table());
}

const VideoModuleTable *videoModule()
{
    static LoadableModule module("libquillet_video.so", "quilletVideoModule", VideoModuleTable::Version, lcVideoModule);
    return static_cast<const VideoModuleTable *>(module.table());
}

const OcrModuleTable *ocrModule()
{
    static LoadableModule module("libquillet_ocr.so", "quilletOcrModule", OcrModuleTable::Version, lcOcrModule);
    return static_cast<const OcrModuleTable *>(module.table());
}

const SpeechModuleTable *speechModule()
{
    static LoadableModule module("libquillet_speech.so", "quilletSpeechModule", SpeechModuleTable::Version,
                                 lcSpeechModule);
    return static_cast<const SpeechModuleTable *>(module.table());
}

QString speechModelCheckProgram()
{
    return QDir(LoadableModule::directory()).filePath(QStringLiteral("quillet-speech-check"));
}

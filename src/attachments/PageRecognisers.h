#pragma once

#include <QImage>
#include <QString>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class TesseractOcr;

// Recognises the rendered pages of one document on up to a number of
// threads at once, each with an engine of its own (the first thread uses the
// caller's), while the caller renders the next pages; the texts come back by
// page number. At most one render per thread waits, so memory stays bounded.
// The caller's cancel flag stops every thread.
class PageRecognisers
{
public:
    PageRecognisers(TesseractOcr &ocr, int threads);
    ~PageRecognisers();
    PageRecognisers(const PageRecognisers &) = delete;
    PageRecognisers &operator=(const PageRecognisers &) = delete;

    // Hands a rendered page over; waits while every thread has one waiting.
    void add(int page, QImage image);
    // Waits until every page handed over is read; their texts by page number.
    std::map<int, QString> finish();

private:
    void work(TesseractOcr &ocr);

    TesseractOcr &m_ocr;
    const int m_threads;
    std::vector<std::thread> m_workers;
    std::vector<std::unique_ptr<TesseractOcr>> m_engines; // of the threads after the first
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::pair<int, QImage>> m_waiting;
    std::map<int, QString> m_texts;
    bool m_finished = false;
};

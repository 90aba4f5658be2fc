/*
 * A bounded queue between the rendering caller and the worker threads: add puts pages in, work
 * takes them out and files the texts, and finish lets the queue run empty and joins. One mutex
 * guards the queue, the texts and the end flag, but recognition runs outside it. Callers and
 * workers wait on the same condition variable, hence notify_all.
 */
#include "PageRecognisers.h"

#include "TesseractOcr.h"

PageRecognisers::PageRecognisers(TesseractOcr &ocr, int threads) : m_ocr(ocr), m_threads(qMax(1, threads)) {}

PageRecognisers::~PageRecognisers()
{
    finish();
}

void PageRecognisers::add(int page, QImage image)
{
    std::unique_lock lock(m_mutex);
    // Another thread starts while there are pages for it; the first reads with the caller's engine.
    if (int(m_workers.size()) < m_threads && (m_workers.empty() || !m_waiting.empty())) {
        TesseractOcr *ocr = &m_ocr;
        if (!m_workers.empty()) {
            m_engines.push_back(std::make_unique<TesseractOcr>());
            m_engines.back()->setCancelFlag(m_ocr.cancelFlag());
            ocr = m_engines.back().get();
        }
        m_workers.emplace_back([this, ocr] { work(*ocr); });
    }
    // Waiting releases the mutex, which a new worker needs to start. With three threads, a fourth
    // waiting page blocks here until a worker takes one.
    m_changed.wait(lock, [this] { return int(m_waiting.size()) < m_threads; });
    m_waiting.emplace_back(page, std::move(image));
    m_changed.notify_all();
}

std::map<int, QString> PageRecognisers::finish()
{
    {
        const std::lock_guard lock(m_mutex);
        m_finished = true;
        m_changed.notify_all();
    }
    for (std::thread &worker : m_workers)
        worker.join();
    m_workers.clear();
    m_engines.clear();
    return std::move(m_texts);
}

void PageRecognisers::work(TesseractOcr &ocr)
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_finished || !m_waiting.empty(); });
        // Tested on the queue, not on m_finished, so pages still waiting at finish are read first.
        if (m_waiting.empty())
            return;
        auto [page, image] = std::move(m_waiting.front());
        m_waiting.pop_front();
        m_changed.notify_all();
        lock.unlock();
        QString text = ocr.recognise(image);
        image = QImage();
        lock.lock();
        m_texts[page] = std::move(text);
    }
}

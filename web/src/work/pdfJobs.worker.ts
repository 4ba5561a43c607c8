// The worker that builds the page's PDFs, so the page answers input while they are made.
import { serveJobs, type JobMessage, type JobRequest, type JobRunner } from './jobProtocol';
import { pdfJobs } from './pdfJobs';

const scope = self as unknown as {
  postMessage(message: JobMessage, transfer: Transferable[]): void;
  addEventListener(type: 'message', listener: (event: MessageEvent<JobRequest>) => void): void;
};

const serve = serveJobs(pdfJobs as unknown as Record<string, JobRunner<never>>, (message, transfer) =>
  scope.postMessage(message, transfer ?? []),
);
scope.addEventListener('message', (event) => void serve(event.data));
scope.postMessage({ type: 'ready' }, []);

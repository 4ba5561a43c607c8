// A test-only page that mounts the shared document components on their own, before any tool
// screen uses them. It is built into e2e/.build/, never into the shipped page.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import './harness.css';
import { initI18n } from '../../src/i18n';
import { ComponentsHarness } from './ComponentsHarness';

initI18n();
createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <ComponentsHarness />
  </StrictMode>,
);
